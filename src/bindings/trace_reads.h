#pragma once

// Reading a trace across the boundary: the live trace of the session and the trace of a test's
// run cross in the same shapes, so one facade on the page reads either.
#include <emscripten/val.h>

#include "bindings/session_trace.h"

namespace rungwerk::bindings {

// Counts and indices from the page are numbers; a negative or non-finite one names nothing.
std::size_t traceCountOf(double number);

// [held scans, first held scan, signals, capacity, revision, maximum signals, then for each
// signal whether its latest value was a boolean]: a view of `trace.info`.
emscripten::val readTraceInfo(SessionTrace& trace);
// [source, key] for each signal, in the chart's order.
emscripten::val readTraceSignals(const SessionTrace& trace);
// [buckets per signal, then for each signal `buckets` pairs of (min, max)] over `count` buckets
// of `step` held scans from held scan `from`: a view of `trace.window`.
emscripten::val readTraceWindow(SessionTrace& trace, double from, double count, double step);

}  // namespace rungwerk::bindings
