#pragma once

#include <array>
#include <vector>

#include "engine/trace/trace_recorder.h"

namespace rungwerk::bindings {

// The session's trace: the recorder the session feeds after every notification of its engine,
// and the buffers its reads cross the boundary in (reused, so a redraw allocates nothing once
// they have grown).
struct SessionTrace {
  engine::TraceRecorder recorder;
  // [held scans, first held scan, signals, capacity, revision, maximum signals, then for each
  // signal whether its latest value was a boolean (0 or 1)].
  std::array<double, 6 + engine::TraceRecorder::kMaxSignals> info{};
  std::vector<double> window;
};

}  // namespace rungwerk::bindings
