/*
 * Connects the page to the ladder engine. The session owns the host object, a browser scheduler
 * that drives the engine's timer through it, and the engine. Each engine notification refreshes
 * the table mirrors, then feeds the trace recorder, then calls the host's `notify`. Reads turn
 * engine state into number frames that the page views in place, each led by an epoch that tells
 * the page when its cached rows, keys and elements are stale. Edits go through `edit`, which
 * records a history step only when the program changed and then reloads. Whole new programs go
 * through `loadFresh`, which first clears the history and trace and resets the saved baseline.
 */
#include "bindings/engine_session.h"

#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "commands/add_element.h"
#include "commands/add_rung.h"
#include "commands/clipboard.h"
#include "commands/delete_element.h"
#include "commands/history_name.h"
#include "commands/move_element.h"
#include "commands/rung_commands.h"
#include "commands/scan_settings.h"
#include "commands/update_element.h"
#include "model/builtin_programs.h"
#include "model/json_writer.h"
#include "model/program_document.h"

namespace rungwerk::bindings {

namespace {

using emscripten::val;

// The error log of the page is the console's: the text, then an Error carrying the contained
// error's class name and message.
engine::ErrorLog consoleErrorLog() {
  return [](std::string_view text, const engine::LoggedError& error) {
    val logged = val::global("Error").new_(error.message);
    logged.set("name", error.name);
    val::global("console").call<void>("error", std::string(text), logged);
  };
}

// The low bit of the flags column: 1 for a number, 0 for a boolean. It lets the page tell the
// number 1 from true once numberOf has flattened both to 1.
double flagsOf(const model::DataValue& value) {
  return std::holds_alternative<double>(value) ? 1 : 0;
}

// Booleans become 1 or 0 and numbers pass as they are. For example, true gives the pair [1, 0]
// with flagsOf, while 1.0 gives [1, 1].
double numberOf(const model::DataValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? 1 : 0;
  return std::get<double>(value);
}

// -1 stands for absent, so the counters' ov and und columns carry three states in one double.
double tristate(const std::optional<bool>& flag) {
  if (!flag) return -1;
  return *flag ? 1 : 0;
}

// Indices from the page are numbers; anything negative names nothing.
std::optional<std::size_t> indexOf(int index) {
  if (index < 0) return std::nullopt;
  return static_cast<std::size_t>(index);
}

// A clock reading from the page, as whole milliseconds.
std::int64_t millisecondsOf(double now) { return static_cast<std::int64_t>(std::floor(now)); }

// A view of the vector's own memory, not a copy. It is good only until that vector is resized or
// destroyed, or the module's memory grows. This is why frames live in members rather than in
// locals.
val arrayView(const std::vector<double>& numbers) {
  return val(emscripten::typed_memory_view(numbers.size(), numbers.data()));
}

// An element from the page, read under the same rules as a stored program's elements so that
// the program never holds something the engine or the diagram cannot take.
std::variant<model::LadderElement, model::DocumentError> elementOf(const std::string& text) {
  // The text becomes the whole series of the only rung in an otherwise empty program, so the
  // document reader applies its element rules to it.
  const auto document =
      "{\"name\":\"\",\"cycleTime\":0,\"rungs\":[{\"id\":\"\",\"enabled\":true,"
      "\"series\":[" +
      text + "]}]}";
  // The element text must be one JSON object on its own: checked before it is spliced in.
  const auto alone = model::readProgramDocument(
      "{\"name\":\"\",\"cycleTime\":0,\"rungs\":[],\"element\":" + text + "}");
  // Without this check, a text such as {"a":1},{"b":2} would splice into a series of two elements.
  // Here it is refused, because the second object cannot follow "element" in an object.
  if (const auto* error = std::get_if<model::DocumentError>(&alone)) return *error;
  const auto read = model::readProgramDocument(document);
  if (const auto* error = std::get_if<model::DocumentError>(&read)) return *error;
  const model::LadderProgram& program = std::get<model::LadderProgram>(read);
  const auto series = (*program.rungs())[0].series();
  // Refuses any text that the reader accepts but that yields no element or more than one.
  if (!series || series->size() != 1) return model::DocumentError{"not one element"};
  return (*series)[0];
}

}  // namespace

// observeTables runs before the page is notified. So when the page reacts to `notify`, the
// mirrors' counts and epochs already describe the new state.
EngineSession::EngineSession(val host)
    : host_(std::move(host)), scheduler_(host_), engine_(scheduler_, consoleErrorLog()) {
  engine_.subscribe([this] {
    observeTables();
    trace_.recorder.observe(engine_.getState());
    host_.call<void>("notify");
  });
}

// The held stop functions are dropped first, so callStopFunction can reach none of them. The
// engine is then stopped, so no run continues into the session's teardown.
EngineSession::~EngineSession() {
  stopFunctions_.clear();
  engine_.stop();
}

// ---------------------------------------------------------------- reading

val EngineSession::header() {
  // Six numbers: the cycle, running, unpublished, has program, paused, and modified against the
  // saved baseline. Unpublished is 1 when the loaded program's fields are not the object
  // programText last handed out; this is compared by address, so any reload counts. The frame is a
  // member because the page reads it through a memory view.
  const engine::EngineState& state = engine_.getState();
  const std::optional<model::LadderProgram>& program = engine_.getProgram();
  const model::Object* current = program ? &program->fields() : nullptr;
  header_ = {
      state.cycle(),       state.running() ? 1.0 : 0.0, current != publishedProgram_ ? 1.0 : 0.0,
      program ? 1.0 : 0.0, paused_ ? 1.0 : 0.0,         baseline_.isModified(program) ? 1.0 : 0.0};
  return val(emscripten::typed_memory_view(header_.size(), header_.data()));
}

std::string EngineSession::programText() {
  const std::optional<model::LadderProgram>& program = engine_.getProgram();
  if (!program) return "";
  // Marks these fields as published, so header's unpublished flag reads 0 until the next load.
  // With no program, "" is returned and the mark stays as it was.
  publishedProgram_ = &program->fields();
  return registry_.publish(*program);
}

std::string EngineSession::programDocument() const {
  const std::optional<model::LadderProgram>& program = engine_.getProgram();
  return program ? model::writeProgramDocument(*program) : "";
}

std::size_t EngineSession::rowCount(TableId table) const {
  const engine::EngineState& state = engine_.getState();
  switch (table) {
    case TableId::Inputs:
      return state.inputCount();
    case TableId::Outputs:
      return state.outputCount();
    case TableId::Memory:
      return state.memoryCount();
    case TableId::Timers:
      return state.timerCount();
    case TableId::Counters:
      return state.counterCount();
    // Previous always answers 0 here. observeTables skips it, and counting it would copy the map.
    case TableId::Previous:
      break;
  }
  return 0;
}

// Runs on every notification, before the page hears of it. The tables only grow between loads
// and a load empties them, so a table that shrank was emptied: its rows and keys start again
// under a new epoch. The previous-values map is captured from the tables at the start of each
// scan, so its keys (and their order) can change in the notification after the tables' keys
// changed and in the one after that; only then does it start a new epoch. Counting its entries
// here would copy the whole map on every scan.
void EngineSession::observeTables() {
  const engine::EngineState& state = engine_.getState();
  for (std::size_t index = 0; index < kTableCount; ++index) {
    const auto table = static_cast<TableId>(index);
    if (table == TableId::Previous) continue;
    const std::size_t count = rowCount(table);
    TableMirror& mirror = tables_[index];
    // Example: inputs go from 5 to 7, then to 0. At 7 the rows keep their epoch. At 0 the count is
    // below 7, so the epoch rises and the element memo clears, which makes the next elementChanged
    // report 1 for every row.
    if (count < mirror.count) {
      mirror.epoch += 1;
      mirror.elements.clear();
    }
    mirror.count = count;
  }
  const std::uint64_t revision = state.keysRevision();
  const bool keysChanged = revision != keysRevision_;
  // Example: keysRevision goes from 3 to 4 at one notification. The Previous epoch rises there and
  // again at the next notification, even though the revision is 4 both times.
  if (keysChanged || keysChangedBefore_)
    tables_[static_cast<std::size_t>(TableId::Previous)].epoch += 1;
  keysChangedBefore_ = keysChanged;
  keysRevision_ = revision;
}

// Rows (of `kRowStrides` numbers): inputs [value, flags (1 number, 2 has a raw value), raw
// value]; outputs [value, flags, lastUpdated]; memory and previous values [value, flags]; timers
// [accumulated, element changed, status (`TimerStatus` bits)]; counters [current, ov, und (-1
// absent, 0, 1), element changed, done (-1 not yet evaluated, 0, 1)].
val EngineSession::table(TableId table) {
  const auto index = static_cast<std::size_t>(table);
  // A TableId from the page may lie outside the enum, so it is checked before indexing the mirrors
  // and strides.
  if (index >= kTableCount) return val::null();
  TableMirror& mirror = tables_[index];
  const engine::EngineState& state = engine_.getState();
  // The frame is the mirror's own vector, so the returned view stays valid until the next table
  // call for the same table.
  std::vector<double>& frame = mirror.frame;
  frame.clear();
  // The frame layout is [epoch, row count, rows...]. The row count is written last, at the end of
  // this function.
  frame.push_back(mirror.epoch);
  frame.push_back(0);
  // Rows written so far, and so the index of the row being written.
  const auto rows = [&frame, stride = static_cast<std::size_t>(kRowStrides[index])] {
    return (frame.size() - 2) / stride;
  };
  // Answers 1 when the row's shared fields are not those last sent for that row (compared through
  // ==), and remembers the new ones. A second table call with nothing changed therefore answers 0
  // for every row.
  const auto elementChanged = [&mirror](std::size_t row, const model::LadderElement& element) {
    if (row < mirror.elements.size() && mirror.elements[row] == element.sharedFields()) return 0.0;
    if (row >= mirror.elements.size()) mirror.elements.resize(row + 1);
    mirror.elements[row] = element.sharedFields();
    return 1.0;
  };
  switch (table) {
    case TableId::Inputs:
      for (const engine::InputPoint& point : state.inputs()) {
        // Example: a boolean true input with raw value 512 gives [1, 0 + 2, 512]. Without a raw
        // value the row is [1, 0, 0].
        frame.insert(frame.end(),
                     {numberOf(point.value), flagsOf(point.value) + (point.rawValue ? 2 : 0),
                      point.rawValue.value_or(0)});
      }
      break;
    case TableId::Outputs:
      for (const engine::OutputPoint& point : state.outputs()) {
        frame.insert(frame.end(), {numberOf(point.value), flagsOf(point.value), point.lastUpdated});
      }
      break;
    case TableId::Memory:
      for (const engine::MemoryCell& cell : state.memory()) {
        frame.insert(frame.end(), {numberOf(cell.value), flagsOf(cell.value)});
      }
      break;
    case TableId::Timers:
      for (const auto& [instanceId, timer] : state.timers()) {
        const std::size_t row = rows();
        frame.insert(frame.end(), {timer.accumulated, elementChanged(row, timer.element),
                                   static_cast<double>(state.timerStatus(row))});
      }
      break;
    case TableId::Counters:
      for (const auto& [instanceId, counter] : state.counters()) {
        const std::size_t row = rows();
        frame.insert(frame.end(), {counter.current, tristate(counter.ov), tristate(counter.und),
                                   elementChanged(row, counter.element),
                                   static_cast<double>(state.counterDone(row))});
      }
      break;
    case TableId::Previous:
      for (const auto& [address, value] : state.previousInputs()) {
        frame.insert(frame.end(), {numberOf(value), flagsOf(value)});
      }
      break;
  }
  frame[1] = static_cast<double>(rows());
  return arrayView(frame);
}

// Keys start at row `from`, so a caller that already holds the first rows' keys in this epoch
// takes only the new ones. For example, from 3 over five inputs gives the keys of rows 3 and 4. A
// negative `from` or an unknown table gives an empty array.
val EngineSession::tableKeys(TableId table, int from) const {
  val keys = val::array();
  if (static_cast<std::size_t>(table) >= kTableCount || from < 0) return keys;
  const engine::EngineState& state = engine_.getState();
  const auto start = static_cast<std::size_t>(from);
  std::size_t row = 0;
  const auto add = [&](const std::string& key) {
    if (row++ >= start) keys.call<void>("push", key);
  };
  switch (table) {
    case TableId::Inputs:
      for (const auto& point : state.inputs()) add(point.address);
      break;
    case TableId::Outputs:
      for (const auto& point : state.outputs()) add(point.address);
      break;
    case TableId::Memory:
      for (const auto& cell : state.memory()) add(cell.address);
      break;
    case TableId::Timers:
      for (const auto& entry : state.timers()) add(entry.first);
      break;
    case TableId::Counters:
      for (const auto& entry : state.counters()) add(entry.first);
      break;
    case TableId::Previous:
      for (const auto& entry : state.previousInputs()) add(entry.first);
      break;
  }
  return keys;
}

// Answers the element JSON only for a timers or counters row inside the table. Any other table, or
// any row out of range, gives the text "null".
std::string EngineSession::instanceElement(TableId table, int row) const {
  if (row < 0) return "null";
  const engine::EngineState& state = engine_.getState();
  const auto index = static_cast<std::size_t>(row);
  if (table == TableId::Timers) {
    const auto timers = state.timers();
    if (index < timers.size()) return model::writeJson(timers[index].second.element.toValue());
  } else if (table == TableId::Counters) {
    const auto counters = state.counters();
    if (index < counters.size()) return model::writeJson(counters[index].second.element.toValue());
  }
  return "null";
}

// ---------------------------------------------------------------- loading and running

void EngineSession::load(model::LadderProgram program) {
  // Each load, whether it is an edit, undo, redo or new program, clears the paused flag.
  paused_ = false;
  engine_.loadProgram(std::move(program));
}

void EngineSession::loadFresh(model::LadderProgram program) {
  // Undo steps of the previous program must not restore into the new one.
  history_.clear();
  // A trace of another program would mix two programs' scans; the chosen signals stay.
  trace_.recorder.clear();
  // Before the load notifies, so that the page hears of the load as unmodified.
  baseline_.reset(program);
  load(std::move(program));
}

// Returns false only when the command produced no program. An unchanged program still reloads and
// returns true, but records no history step. `current` refers to the engine's program, so it is
// read before load replaces it.
bool EngineSession::edit(std::string_view action, std::optional<model::LadderProgram> edited,
                         commands::EditHistory::EditGroup group) {
  if (!edited) return false;
  const std::optional<model::LadderProgram>& current = engine_.getProgram();
  if (current && !edited->sameAs(*current)) history_.record(action, *current, group);
  load(std::move(*edited));
  return true;
}

std::string EngineSession::loadDocument(const std::string& text) {
  auto read = model::readProgramDocument(text);
  // Nothing is loaded when the text is refused; the message is returned instead.
  if (auto* error = std::get_if<model::DocumentError>(&read)) return error->message;
  loadFresh(std::get<model::LadderProgram>(std::move(read)));
  return "";
}

// `number` is one that programText's registry handed out. An unknown number leaves the loaded
// program as it is.
bool EngineSession::loadPublished(std::uint32_t number) {
  const auto record = registry_.find(number);
  if (!record) return false;
  loadFresh(model::LadderProgram(*record));
  return true;
}

void EngineSession::loadDemoProgram() { loadFresh(model::createDemoProgram()); }

// Only the baseline changes. The loaded program stays, and header's modified flag is now judged
// against this record.
bool EngineSession::markSavedPublished(std::uint32_t number) {
  const auto record = registry_.find(number);
  if (!record) return false;
  baseline_.reset(model::LadderProgram(*record));
  return true;
}

std::string EngineSession::markSavedDocument(const std::string& text) {
  auto read = model::readProgramDocument(text);
  if (auto* error = std::get_if<model::DocumentError>(&read)) return error->message;
  baseline_.reset(std::get<model::LadderProgram>(std::move(read)));
  return "";
}

void EngineSession::renameProgram(const std::string& name) {
  // The baseline and the engine's program both take the new name. Renaming records no history
  // step.
  baseline_.rename(name);
  engine_.renameProgram(name);
}

std::uint32_t EngineSession::start() {
  paused_ = false;
  // Each start gets its own run number, and its stop function stays here until releaseStopFunction
  // erases it.
  const std::uint32_t run = nextRun_++;
  stopFunctions_.emplace(run, engine_.start());
  return run;
}

void EngineSession::callStopFunction(std::uint32_t run) {
  const auto found = stopFunctions_.find(run);
  if (found == stopFunctions_.end()) return;
  // Called on a copy, so the function stays alive even if the page releases this run's entry
  // during the call.
  const engine::StopFunction stopFunction = found->second;
  stopFunction();
}

void EngineSession::releaseStopFunction(std::uint32_t run) { stopFunctions_.erase(run); }

void EngineSession::stop() { engine_.stop(); }

void EngineSession::tick(std::uint32_t timer) { scheduler_.tick(timer); }

// ---------------------------------------------------------------- driving by hand

namespace {

model::DataValue dataValueOf(double value, bool isBoolean) {
  // Any nonzero number counts as true for a boolean: 0.5 becomes true.
  if (isBoolean) return model::DataValue(value != 0);
  return model::DataValue(value);
}

}  // namespace

void EngineSession::toggleInput(const std::string& address) { engine_.toggleInput(address); }

void EngineSession::setInput(const std::string& address, double value, bool isBoolean,
                             double rawValue) {
  // The page cannot pass an optional, so NaN stands for "no raw value".
  const std::optional<double> raw =
      std::isnan(rawValue) ? std::nullopt : std::optional<double>(rawValue);
  engine_.setInput(address, dataValueOf(value, isBoolean), raw);
}

void EngineSession::setMemory(const std::string& address, double value, bool isBoolean) {
  engine_.setMemory(address, dataValueOf(value, isBoolean));
}

void EngineSession::clearInputs() { engine_.clearInputs(); }

void EngineSession::step() {
  // Ignored while running or without a program. Afterwards the paused flag stays set until start
  // or any load clears it.
  if (engine_.getState().running() || !engine_.getProgram()) return;
  // Paused before the scan notifies, so the page hears of the pause with the scan's result.
  paused_ = true;
  engine_.scan();
}

// Like DocumentReader::read, but nothing is kept and nothing is loaded.
val EngineSession::normaliseDocument(const std::string& text) const {
  val result = val::object();
  const auto read = model::readProgramDocument(text);
  if (const auto* error = std::get_if<model::DocumentError>(&read)) {
    result.set("error", error->message);
  } else {
    result.set("document", model::writeProgramDocument(std::get<model::LadderProgram>(read)));
  }
  return result;
}

std::string EngineSession::untitledProgramDocument(double now) const {
  return model::writeProgramDocument(model::createUntitledProgram(millisecondsOf(now)));
}

// ---------------------------------------------------------------- commands

bool EngineSession::addRung(double now) {
  const std::optional<model::LadderProgram>& program = engine_.getProgram();
  // Without a program Add Rung loads a whole new one.
  if (!program) return loadUntitledProgram(now);
  return edit("Add Rung", commands::addRung(program, millisecondsOf(now)));
}

bool EngineSession::loadUntitledProgram(double now) {
  loadFresh(model::createUntitledProgram(millisecondsOf(now)));
  return true;
}

bool EngineSession::addElement(const std::string& toolId, int rungIndex, double now) {
  // A negative index names no rung, like one beyond the last.
  const std::size_t rung = indexOf(rungIndex).value_or(static_cast<std::size_t>(-1));
  return edit("Add Element",
              commands::addElement(engine_.getProgram(), toolId, rung, millisecondsOf(now)));
}

bool EngineSession::moveElement(int sourceRung, int sourceIndex, int targetRung,
                                int targetPosition) {
  const auto s = indexOf(sourceRung), i = indexOf(sourceIndex), t = indexOf(targetRung);
  if (!s || !i || !t) return false;
  // A negative target position becomes 0. A negative source or target rung refuses the move
  // instead.
  const std::size_t p = indexOf(targetPosition).value_or(0);
  return edit("Move Element", commands::moveElement(engine_.getProgram(), *s, *i, *t, p));
}

// The answer is {reloaded, error, record}. error is set only when the replacement text is refused.
// An unknown record or a negative index gives reloaded false with an empty error.
val EngineSession::updateElement(int rungIndex, int elementIndex, std::uint32_t shown,
                                 const std::string& replacementText, double editGroup) {
  val result = val::object();
  result.set("reloaded", false);
  result.set("error", std::string());
  auto read = elementOf(replacementText);
  if (const auto* error = std::get_if<model::DocumentError>(&read)) {
    result.set("error", error->message);
    return result;
  }
  const auto record = registry_.find(shown);
  const auto rung = indexOf(rungIndex), element = indexOf(elementIndex);
  if (!record || !rung || !element) return result;
  const commands::InstructionPlace place{*rung, *element, model::LadderElement(*record)};
  const model::LadderElement& replacement = std::get<model::LadderElement>(read);
  // std::max(0.0, NaN) returns 0.0, so NaN and negative groups both become group 0.
  const auto group = static_cast<commands::EditHistory::EditGroup>(std::max(0.0, editGroup));
  if (!edit("Update Element", commands::updateElement(engine_.getProgram(), place, replacement),
            group)) {
    return result;
  }
  result.set("reloaded", true);
  // The page published the new program while the load notified it: the replacement's number
  // lets it hand out the record that now stands in the program.
  result.set("record", registry_.numberOf(replacement.sharedFields().get()).value_or(0));
  return result;
}

bool EngineSession::setScanSettings(double cycleTime, int integerMode) {
  commands::ScanSettings settings;
  // NaN leaves the cycle time unchanged. A negative integerMode leaves the integer mode unchanged;
  // 0 turns it off and any positive value turns it on.
  if (!std::isnan(cycleTime)) settings.cycleTime = cycleTime;
  if (integerMode >= 0) settings.integerMode = integerMode != 0;
  return edit("Scan Settings", commands::changeScanSettings(engine_.getProgram(), settings));
}

bool EngineSession::deleteElement(int rungIndex, int elementIndex, std::uint32_t shown) {
  const std::optional<model::LadderProgram>& program = engine_.getProgram();
  if (!program) return false;
  const auto record = registry_.find(shown);
  const auto rung = indexOf(rungIndex), element = indexOf(elementIndex);
  if (!record || !rung || !element) {
    // Nothing of the program can be the shown instruction: reload it unchanged.
    load(*program);
    return true;
  }
  const commands::InstructionPlace place{*rung, *element, model::LadderElement(*record)};
  return edit("Delete Element", commands::deleteElement(program, place));
}

bool EngineSession::deleteRung(int index) {
  const std::optional<model::LadderProgram>& program = engine_.getProgram();
  const auto rung = indexOf(index);
  if (!program || !rung) return false;
  return edit("Delete Rung", commands::deleteRung(*program, *rung));
}

bool EngineSession::moveRung(int from, int to) {
  const std::optional<model::LadderProgram>& program = engine_.getProgram();
  const auto source = indexOf(from), target = indexOf(to);
  if (!program || !source || !target) return false;
  return edit("Move Rung", commands::moveRung(*program, *source, *target));
}

bool EngineSession::duplicateRung(int index, double now) {
  const std::optional<model::LadderProgram>& program = engine_.getProgram();
  const auto rung = indexOf(index);
  if (!program || !rung) return false;
  return edit("Duplicate Rung", commands::duplicateRung(*program, *rung, millisecondsOf(now)));
}

bool EngineSession::insertRung(int index, double now) {
  const std::optional<model::LadderProgram>& program = engine_.getProgram();
  const auto at = indexOf(index);
  if (!program || !at) return false;
  return edit("Insert Rung", commands::insertRung(*program, *at, millisecondsOf(now)));
}

// ---------------------------------------------------------------- clipboard

std::string EngineSession::elementClipboardText(std::uint32_t shown) const {
  const auto record = registry_.find(shown);
  if (!record) return "";
  const std::optional<model::LadderProgram>& program = engine_.getProgram();
  // The program's symbols go with the element. With no program, an empty symbol list is used.
  return commands::clipboardText(model::LadderElement(*record),
                                 program ? program->symbols() : model::SymbolList{});
}

std::string EngineSession::rungClipboardText(int rungIndex) const {
  const std::optional<model::LadderProgram>& program = engine_.getProgram();
  const auto index = indexOf(rungIndex);
  if (!program || !index) return "";
  const std::optional<model::RungList> rungs = program->rungs();
  // A rung index past the last gives "".
  if (!rungs || *index >= rungs->size()) return "";
  return commands::clipboardText((*rungs)[*index], program->symbols());
}

std::string EngineSession::paste(const std::string& text, int rungIndex, int elementIndex,
                                 double now) {
  const std::optional<model::LadderProgram>& program = engine_.getProgram();
  if (!program) return "There is no program to paste into.";
  auto read = commands::readClipboardContent(text);
  if (const auto* error = std::get_if<model::DocumentError>(&read)) return error->message;
  std::optional<commands::PasteTarget> target;
  // A negative rung index means no target at all. A negative element index keeps the rung but
  // leaves the element unset.
  if (const auto rung = indexOf(rungIndex))
    target = commands::PasteTarget{*rung, indexOf(elementIndex)};
  auto pasted = commands::paste(*program, std::get<commands::ClipboardContent>(read), target,
                                millisecondsOf(now));
  if (const auto* error = std::get_if<model::DocumentError>(&pasted)) return error->message;
  edit("Paste", std::get<model::LadderProgram>(std::move(pasted)));
  return "";
}

// ---------------------------------------------------------------- history

bool EngineSession::undo() {
  const std::optional<model::LadderProgram>& program = engine_.getProgram();
  if (!program) return false;
  // Undo goes around `edit`, so it adds no history step. It does not touch the baseline either, so
  // the modified flag compares the restored program with the last save.
  auto previous = history_.undo(*program);
  if (!previous) return false;
  load(commands::underCurrentName(*previous, *program));
  return true;
}

bool EngineSession::redo() {
  const std::optional<model::LadderProgram>& program = engine_.getProgram();
  if (!program) return false;
  auto next = history_.redo(*program);
  if (!next) return false;
  load(commands::underCurrentName(*next, *program));
  return true;
}

val EngineSession::historyActions() const {
  val actions = val::array();
  // Always two strings: the undo action's label, then the redo action's label.
  actions.call<void>("push", std::string(history_.undoAction()));
  actions.call<void>("push", std::string(history_.redoAction()));
  return actions;
}

}  // namespace rungwerk::bindings
