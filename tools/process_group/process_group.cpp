/*
 * Measures and controls a program run as its own process group. spawnInGroup starts the program as
 * a group leader, so its pid is also the group id. groupProcessorMilliseconds scans /proc while
 * the group runs and sums each member's processor time. endGroup sends SIGTERM to the group and
 * reaps members as they exit, and sends SIGKILL if any are still left after ten seconds.
 */
#include "process_group.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace rungwerk::tools {

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kExitLimit{10'000};
}  // namespace

std::map<std::string, double> groupProcessorMilliseconds(pid_t group) {
  // Milliseconds per clock tick. For example, with 100 ticks per second a tick is 10 ms, so utime
  // 20 plus stime 5 gives 250 ms.
  const double tick = 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
  std::map<std::string, double> byName;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream file(entry.path() / "stat");
    std::string line;
    // Entries under /proc that are not processes, or processes that exit mid-scan, have no
    // readable stat line and are skipped.
    if (!std::getline(file, line)) continue;
    // pid (comm) state ppid pgrp ... utime(14) stime(15); comm may hold spaces.
    const auto open = line.find('(');
    // Searches for the last ')', so a name that itself contains ')' still parses.
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    // Skips ") " so the stream starts at the state field.
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    long parent = 0;
    long processGroup = 0;
    rest >> state >> parent >> processGroup;
    if (processGroup != group) continue;
    std::string skipped;
    // Fields 6 to 13 are skipped, which leaves utime (14) and stime (15) next.
    for (int field = 6; field < 14; ++field) rest >> skipped;
    double user = 0;
    double system = 0;
    rest >> user >> system;
    // Processes that share a name are added together.
    byName[line.substr(open + 1, close - open - 1)] += (user + system) * tick;
  }
  return byName;
}

double totalOf(const std::map<std::string, double>& byName) {
  double total = 0;
  for (const auto& [name, ms] : byName) total += ms;
  return total;
}

pid_t spawnInGroup(const std::string& program) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group id of 0 makes the child lead a new group whose id is its own pid.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  // The caller blocks SIGCHLD to wait for it; the program starts with no signal blocked.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) throw std::runtime_error("cannot start " + program);
  return pid;
}

void endGroup(pid_t group) {
  // A negative pid signals every process in the group.
  kill(-group, SIGTERM);
  const auto deadline = Clock::now() + kExitLimit;
  bool killed = false;
  while (true) {
    const pid_t ended = waitpid(-group, nullptr, WNOHANG);
    // waitpid fails once no child of the group remains.
    if (ended < 0) return;  // none left
    // One child was reaped, so the loop checks again at once for others.
    if (ended > 0) continue;
    if (!killed && Clock::now() > deadline) {
      kill(-group, SIGKILL);
      killed = true;
    }
    // Until the next child ends, or until it is time to kill what is left.
    const auto left = killed ? kExitLimit : std::max(deadline - Clock::now(), Clock::duration{});
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout{nanoseconds / 1'000'000'000, nanoseconds % 1'000'000'000};
    sigset_t childEnded;
    sigemptyset(&childEnded);
    sigaddset(&childEnded, SIGCHLD);
    // SIGCHLD is blocked, so it stays pending and is taken here, ending the wait early when a
    // child exits.
    sigtimedwait(&childEnded, nullptr, &timeout);
  }
}

}  // namespace rungwerk::tools
