// The core's surface for the page. Only src/core_facade talks to it; everything here is wrapped
// there in a typed facade. The one class is a handle: the page deletes it when it is done.
#include <emscripten/bind.h>

#include "bindings/engine_session.h"
#include "model/json_reader.h"
#include "model/version.h"

// Runs once when the module starts. Each name registered here is the name the page's facade looks
// up on the module, so a name changed here must also change there.
EMSCRIPTEN_BINDINGS(rungwerk_core) {
  using rungwerk::bindings::EngineSession;
  // Bound as a free function, so the page can ask for the version before it makes any session.
  emscripten::function("coreVersion", &rungwerk::model::coreVersion);
  // Cast to double so that the page receives an ordinary JavaScript number.
  emscripten::constant("maxDocumentBytes", static_cast<double>(rungwerk::model::kMaxDocumentBytes));
  // The tables' numbers and row strides: the one definition the page reads.
  emscripten::enum_<EngineSession::TableId>("TableId")
      .value("Inputs", EngineSession::TableId::Inputs)
      .value("Outputs", EngineSession::TableId::Outputs)
      .value("Memory", EngineSession::TableId::Memory)
      .value("Timers", EngineSession::TableId::Timers)
      .value("Counters", EngineSession::TableId::Counters)
      .value("Previous", EngineSession::TableId::Previous);
  // The value_array below lists one element per table by hand. This assertion fails the build if a
  // table is added without its element.
  static_assert(EngineSession::kTableCount == 6, "one element below per table");
  // RowStrides crosses as a plain array whose element i is the stride of the table whose TableId
  // value is i. This is the same order EngineSession::table uses when it indexes kRowStrides.
  emscripten::value_array<EngineSession::RowStrides>("RowStrides")
      .element(emscripten::index<0>())
      .element(emscripten::index<1>())
      .element(emscripten::index<2>())
      .element(emscripten::index<3>())
      .element(emscripten::index<4>())
      .element(emscripten::index<5>());
  // Exported once, so the page reads each table's row stride from the same constant the session
  // uses to lay out its frames.
  emscripten::constant("tableStrides", EngineSession::kRowStrides);
  // The constructor takes the host object that the session calls back: startTimer and cancelTimer
  // for the scheduler, and notify after each engine notification. The views that header and table
  // return point into the session's own vectors. The page must delete the handle, and deleting it
  // stops any run.
  emscripten::class_<EngineSession>("EngineSession")
      .constructor<emscripten::val>()
      .function("header", &EngineSession::header)
      .function("programText", &EngineSession::programText)
      .function("programDocument", &EngineSession::programDocument)
      .function("table", &EngineSession::table)
      .function("tableKeys", &EngineSession::tableKeys)
      .function("instanceElement", &EngineSession::instanceElement)
      .function("loadDocument", &EngineSession::loadDocument)
      .function("loadPublished", &EngineSession::loadPublished)
      .function("loadDemoProgram", &EngineSession::loadDemoProgram)
      .function("start", &EngineSession::start)
      .function("callStopFunction", &EngineSession::callStopFunction)
      .function("releaseStopFunction", &EngineSession::releaseStopFunction)
      .function("stop", &EngineSession::stop)
      .function("tick", &EngineSession::tick)
      .function("toggleInput", &EngineSession::toggleInput)
      .function("setInput", &EngineSession::setInput)
      .function("setMemory", &EngineSession::setMemory)
      .function("clearInputs", &EngineSession::clearInputs)
      .function("step", &EngineSession::step)
      .function("setScanSettings", &EngineSession::setScanSettings)
      .function("markSavedPublished", &EngineSession::markSavedPublished)
      .function("markSavedDocument", &EngineSession::markSavedDocument)
      .function("renameProgram", &EngineSession::renameProgram)
      .function("normaliseDocument", &EngineSession::normaliseDocument)
      .function("untitledProgramDocument", &EngineSession::untitledProgramDocument)
      .function("addRung", &EngineSession::addRung)
      .function("loadUntitledProgram", &EngineSession::loadUntitledProgram)
      .function("addElement", &EngineSession::addElement)
      .function("moveElement", &EngineSession::moveElement)
      .function("updateElement", &EngineSession::updateElement)
      .function("deleteElement", &EngineSession::deleteElement)
      .function("deleteRung", &EngineSession::deleteRung)
      .function("moveRung", &EngineSession::moveRung)
      .function("duplicateRung", &EngineSession::duplicateRung)
      .function("insertRung", &EngineSession::insertRung)
      .function("elementClipboardText", &EngineSession::elementClipboardText)
      .function("rungClipboardText", &EngineSession::rungClipboardText)
      .function("paste", &EngineSession::paste)
      .function("undo", &EngineSession::undo)
      .function("redo", &EngineSession::redo)
      .function("historyActions", &EngineSession::historyActions)
      .function("publishedRecords", &EngineSession::publishedRecords);
}
