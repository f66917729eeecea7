/*
 * Fills the session trace's reused buffers from its recorder and hands them to the page as typed
 * views over wasm memory, without copying them into JavaScript arrays; only the signal list goes
 * out as a fresh JavaScript array.
 */
#include "bindings/trace_reads.h"

#include <cmath>

namespace rungwerk::bindings {

using emscripten::val;

std::size_t traceCountOf(double number) {
  // NaN fails the `>= 0` test and infinity fails `isfinite`, so both read as 0; any other value is
  // truncated, so 2.9 gives 2.
  if (!(number >= 0) || !std::isfinite(number)) return 0;
  return static_cast<std::size_t>(number);
}

val readTraceInfo(SessionTrace& trace) {
  const engine::TraceRecorder& recorder = trace.recorder;
  // Zeroing first leaves the flag slot of every signal beyond the current count at 0 instead of
  // holding a stale flag.
  trace.info.fill(0);
  trace.info[0] = static_cast<double>(recorder.size());
  trace.info[1] = recorder.firstScan();
  trace.info[2] = static_cast<double>(recorder.signals().size());
  trace.info[3] = static_cast<double>(recorder.capacity());
  trace.info[4] = static_cast<double>(recorder.revision());
  trace.info[5] = static_cast<double>(engine::TraceRecorder::kMaxSignals);
  for (std::size_t index = 0; index < recorder.signals().size(); ++index)
    trace.info[6 + index] = recorder.isBoolean(index) ? 1 : 0;
  return val(emscripten::typed_memory_view(trace.info.size(), trace.info.data()));
}

val readTraceSignals(const SessionTrace& trace) {
  val signals = val::array();
  for (const engine::TraceSignal& signal : trace.recorder.signals()) {
    val entry = val::array();
    entry.call<void>("push", static_cast<int>(signal.source));
    entry.call<void>("push", signal.key);
    signals.call<void>("push", entry);
  }
  return signals;
}

val readTraceWindow(SessionTrace& trace, double from, double count, double step) {
  const std::size_t buckets = trace.recorder.readBuckets(traceCountOf(from), traceCountOf(count),
                                                         traceCountOf(step), trace.window);
  // The bucket count goes first, so the page can split the rest of the view by signal.
  trace.window.insert(trace.window.begin(), static_cast<double>(buckets));
  return val(emscripten::typed_memory_view(trace.window.size(), trace.window.data()));
}

}  // namespace rungwerk::bindings
