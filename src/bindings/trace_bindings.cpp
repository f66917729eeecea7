// The trace's surface for the page: functions on the page's engine session, registered apart
// from the session's own class. Reads cross as views of numbers in wasm memory, valid until the
// next call into the core.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "bindings/engine_session.h"
#include "bindings/trace_reads.h"

namespace rungwerk::bindings {

namespace {

using emscripten::val;

val traceInfo(EngineSession& session) { return readTraceInfo(session.trace()); }

val traceSignals(EngineSession& session) { return readTraceSignals(session.trace()); }

// 0 added, 1 already traced, 2 no room, 3 no key, 4 no such source.
int traceAdd(EngineSession& session, int source, const std::string& key) {
  const auto traced = engine::traceSourceOf(source);
  if (!traced) return 4;
  return static_cast<int>(session.trace().recorder.add(engine::TraceSignal{*traced, key}));
}

bool traceRemove(EngineSession& session, double index) {
  if (!(index >= 0)) return false;
  return session.trace().recorder.remove(traceCountOf(index));
}

bool traceMove(EngineSession& session, double from, double to) {
  if (!(from >= 0) || !(to >= 0)) return false;
  return session.trace().recorder.move(traceCountOf(from), traceCountOf(to));
}

void traceClear(EngineSession& session) { session.trace().recorder.clear(); }

val traceWindow(EngineSession& session, double from, double count, double step) {
  return readTraceWindow(session.trace(), from, count, step);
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
