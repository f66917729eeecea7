// The trace's surface for the page: functions on the page's engine session, registered apart
// from the session's own class. Reads cross as views of numbers in wasm memory, valid until the
// next call into the core.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <string>

#include "bindings/engine_session.h"

namespace rungwerk::bindings {

namespace {

using emscripten::val;

// Counts and indices from the page are numbers; a negative or non-finite one names nothing.
std::size_t countOf(double number) {
  if (!(number >= 0) || !std::isfinite(number)) return 0;
  return static_cast<std::size_t>(number);
}

val traceInfo(EngineSession& session) {
  SessionTrace& trace = session.trace();
  const engine::TraceRecorder& recorder = trace.recorder;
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

// [source, key] for each signal, in the chart's order.
val traceSignals(EngineSession& session) {
  val signals = val::array();
  for (const engine::TraceSignal& signal : session.trace().recorder.signals()) {
    val entry = val::array();
    entry.call<void>("push", static_cast<int>(signal.source));
    entry.call<void>("push", signal.key);
    signals.call<void>("push", entry);
  }
  return signals;
}

// 0 added, 1 already traced, 2 no room, 3 no key, 4 no such source.
int traceAdd(EngineSession& session, int source, const std::string& key) {
  const auto traced = engine::traceSourceOf(source);
  if (!traced) return 4;
  return static_cast<int>(session.trace().recorder.add(engine::TraceSignal{*traced, key}));
}

bool traceRemove(EngineSession& session, double index) {
  if (!(index >= 0)) return false;
  return session.trace().recorder.remove(countOf(index));
}

bool traceMove(EngineSession& session, double from, double to) {
  if (!(from >= 0) || !(to >= 0)) return false;
  return session.trace().recorder.move(countOf(from), countOf(to));
}

void traceClear(EngineSession& session) { session.trace().recorder.clear(); }

// [buckets per signal, then for each signal `buckets` pairs of (min, max)] over `count` buckets
// of `step` held scans from held scan `from`.
val traceWindow(EngineSession& session, double from, double count, double step) {
  SessionTrace& trace = session.trace();
  const std::size_t buckets =
      trace.recorder.readBuckets(countOf(from), countOf(count), countOf(step), trace.window);
  trace.window.insert(trace.window.begin(), static_cast<double>(buckets));
  return val(emscripten::typed_memory_view(trace.window.size(), trace.window.data()));
}

}  // namespace

EMSCRIPTEN_BINDINGS(rungwerk_trace) {
  emscripten::function("traceInfo", &traceInfo);
  emscripten::function("traceSignals", &traceSignals);
  emscripten::function("traceAdd", &traceAdd);
  emscripten::function("traceRemove", &traceRemove);
  emscripten::function("traceMove", &traceMove);
  emscripten::function("traceClear", &traceClear);
  emscripten::function("traceWindow", &traceWindow);
}

}  // namespace rungwerk::bindings
