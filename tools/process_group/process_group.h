#pragma once

// Programs run as process groups, for the benchmarks that measure what a window program costs:
// a program and the web and network processes it starts share one group, so the group is the
// whole application.

#include <sys/types.h>

#include <map>
#include <string>

namespace rungwerk::tools {

// Processor time so far of each process in the group, summed per process name (as named by the
// kernel, e.g. WebKitWebProces), in milliseconds, from /proc.
std::map<std::string, double> groupProcessorMilliseconds(pid_t group);

// The sum over the names of `groupProcessorMilliseconds`.
double totalOf(const std::map<std::string, double>& byName);

// Starts `program` without arguments as the leader of a new process group, with no signal
// blocked; throws std::runtime_error when it cannot be started.
pid_t spawnInGroup(const std::string& program);

// Ends the program and every process it started in its group (the web and network processes),
// with SIGTERM and, after a grace period, SIGKILL. The caller is their subreaper
// (PR_SET_CHILD_SUBREAPER) and blocks SIGCHLD, so each of them is waited for here.
void endGroup(pid_t group);

}  // namespace rungwerk::tools
