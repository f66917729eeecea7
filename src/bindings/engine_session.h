#pragma once

#include <emscripten/val.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bindings/browser_scheduler.h"
#include "bindings/record_registry.h"
#include "bindings/session_trace.h"
#include "commands/edit_history.h"
#include "commands/saved_baseline.h"
#include "engine/scan_engine.h"

namespace rungwerk::bindings {

// The page's one engine, with everything the page needs to drive it across the boundary.
//
// What crosses, and when:
// - The program only when the engine holds another program object (after a load or an edit),
//   as the registry's numbered JSON, so the page rebuilds only the records that are new.
// - On every notification the page reads `header`: the cycle, the run flag and whether the
//   program changed, as a view of four numbers in wasm memory: no object, no string.
// - A table only when a view reads it, as one view of numbers per table (`table`); the keys of
//   a table cross once each, since tables only grow between loads (`tableKeys`).
// The page supplies a host object: `notify()`, called synchronously after every change of the
// engine's state, and the timer calls of `BrowserScheduler`.
class EngineSession {
 public:
  // The tables as the page numbers them, and the numbers in each row of a table (in `TableId`
  // order; what each number is: see `table` in the .cpp). Both cross to the page through the
  // bindings, which are the page's only definition of them.
  enum class TableId : std::uint8_t { Inputs, Outputs, Memory, Timers, Counters, Previous };
  static constexpr std::size_t kTableCount = 6;
  using RowStrides = std::array<int, kTableCount>;
  static constexpr RowStrides kRowStrides{3, 3, 2, 3, 5, 2};

  explicit EngineSession(emscripten::val host);
  ~EngineSession();
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  // --- what the page reads ---
  // [cycle, running (0 or 1), program changed since the last `programText` (0 or 1), has a
  // program (0 or 1), paused (0 or 1), modified since it was loaded or saved (0 or 1)], valid
  // until the next call into the session.
  emscripten::val header();
  // The current program in the registry's numbered JSON; "" when there is none.
  std::string programText();
  // The current program's JSON document (the export's text); "" when there is none.
  std::string programDocument() const;
  // One table: [epoch, count, then `count` rows of the table's stride] (see the .cpp for what
  // each row holds). A new epoch means the table was emptied since the last read.
  emscripten::val table(TableId table);
  // The keys of rows `from` and later, as an array of strings.
  emscripten::val tableKeys(TableId table, int from) const;
  // The element record behind a timer or counter row, as JSON (rows flagged as changed).
  std::string instanceElement(TableId table, int row) const;

  // --- loading and running ---
  // Every load of a whole program (a document, a published record, the demonstration or the
  // untitled program) starts a fresh edit history and becomes the saved baseline; the editing
  // commands do neither.
  // Loads a program document; "" on success, else why it was refused (nothing changes then).
  std::string loadDocument(const std::string& text);
  // Loads a record of the published program as the program (a program the page holds).
  bool loadPublished(std::uint32_t number);
  void loadDemoProgram();
  // Starts a run and keeps its stop function under the returned number until released.
  std::uint32_t start();
  void callStopFunction(std::uint32_t run);
  void releaseStopFunction(std::uint32_t run);
  void stop();
  void tick(std::uint32_t timer);

  // --- driving the simulation by hand ---
  // Values cross as a number and whether it is a boolean; a raw value of NaN means none.
  void toggleInput(const std::string& address);
  void setInput(const std::string& address, double value, bool isBoolean, double rawValue);
  void setMemory(const std::string& address, double value, bool isBoolean);
  void clearInputs();
  // One scan while stopped; the session is then paused until a start or a load.
  void step();

  // --- the saved baseline and the name ---
  // The program that was just stored: a record of the published program, or else a document.
  bool markSavedPublished(std::uint32_t number);
  std::string markSavedDocument(const std::string& text);
  // Renames the held program and the baseline, without reloading. Not a step of the history:
  // undo and redo keep the name (commands/history_name.h).
  void renameProgram(const std::string& name);

  // --- documents that are not loaded ---
  // The document of the new-program template for `now`, not loaded.
  std::string untitledProgramDocument(double now) const;
  // The canonical document of a program document ("" and the error in `error` when refused).
  emscripten::val normaliseDocument(const std::string& text) const;

  // --- the editing commands, on the loaded program; each reloads when it changes it ---
  // `now` is the page's clock in milliseconds since the Unix epoch. Each returns whether the
  // engine was reloaded.
  bool addRung(double now);
  bool loadUntitledProgram(double now);
  bool addElement(const std::string& toolId, int rungIndex, double now);
  bool moveElement(int sourceRung, int sourceIndex, int targetRung, int targetPosition);
  // The shown instruction is the published record `shown`; `replacement` is an element as JSON.
  // Returns {reloaded, error, record}: error says why an element text was refused; not reloaded
  // without an error means the place no longer holds the shown instruction; record is the
  // published number of the element that now stands in its place. Updates of one `editGroup`
  // (not 0) in a row are one step of the history.
  emscripten::val updateElement(int rungIndex, int elementIndex, std::uint32_t shown,
                                const std::string& replacement, double editGroup);
  bool deleteElement(int rungIndex, int elementIndex, std::uint32_t shown);
  // The Scan Settings command; a cycle time of NaN and an integer mode below 0 leave that
  // setting as it is.
  bool setScanSettings(double cycleTime, int integerMode);
  // The rung commands (see commands/rung_commands.h); `to` and `index` are final positions.
  bool deleteRung(int index);
  bool moveRung(int from, int to);
  bool duplicateRung(int index, double now);
  bool insertRung(int index, double now);

  // --- the clipboard ---
  // The published element record `shown`, or rung `rungIndex`, as clipboard text ("" when none).
  std::string elementClipboardText(std::uint32_t shown) const;
  std::string rungClipboardText(int rungIndex) const;
  // Pastes the text after the selected instruction (`elementIndex` >= 0) or rung (`rungIndex`
  // >= 0), else at the default place; "" when pasted, else why nothing was.
  std::string paste(const std::string& text, int rungIndex, int elementIndex, double now);

  // --- the edit history ---
  bool undo();
  bool redo();
  // [undo action, redo action], "" where there is none.
  emscripten::val historyActions() const;

  // Records the page may hold, for the memory checks.
  std::size_t publishedRecords() const { return registry_.size(); }

  // --- for the binding files of each area, which register their own functions ---
  const std::optional<model::LadderProgram>& program() const { return engine_.getProgram(); }
  // An edit through the one path of every command (see `edit`).
  bool applyEdit(std::string_view action, std::optional<model::LadderProgram> edited) {
    return edit(action, std::move(edited));
  }
  const engine::ScanEngine& engine() const { return engine_; }
  // The records the page holds, by the numbers it knows them by.
  const RecordRegistry& records() const { return registry_; }
  // Loads the held program again, as every edit does: the tables empty, the run stops.
  void reloadProgram() {
    if (const auto program = engine_.getProgram()) load(*program);
  }
  // The trace of chosen signals, fed after every notification (see trace_bindings.cpp).
  SessionTrace& trace() { return trace_; }
  // Loads a whole program read elsewhere as `loadDocument` loads one (document_bindings.cpp).
  void loadWholeProgram(model::LadderProgram program) { loadFresh(std::move(program)); }
  // Publishes the current program without text: the page holds its own parse of the program's
  // document (RecordRegistry::adopt). The first number, or nothing: then `programText` it is.
  std::optional<std::uint32_t> adoptProgram(std::size_t expected) {
    const std::optional<model::LadderProgram>& program = engine_.getProgram();
    if (!program) return std::nullopt;
    const auto first = registry_.adopt(*program, expected);
    if (first) publishedProgram_ = &program->fields();
    return first;
  }

 private:
  struct TableMirror {
    double epoch = 0;
    std::size_t count = 0;
    std::vector<std::shared_ptr<const model::Object>> elements;  // timers and counters
    std::vector<double> frame;
  };

  void load(model::LadderProgram program);
  // A whole new program: loaded with a fresh history.
  void loadFresh(model::LadderProgram program);
  // The one path of every command that changes the program: records the step under `action`
  // and reloads. Nothing without an edit; an edit that changes nothing reloads without a step.
  bool edit(std::string_view action, std::optional<model::LadderProgram> edited,
            commands::EditHistory::EditGroup group = 0);
  void observeTables();
  // Rows of a table that only grows between loads (not the previous-values map).
  std::size_t rowCount(TableId table) const;

  emscripten::val host_;
  BrowserScheduler scheduler_;
  engine::ScanEngine engine_;
  RecordRegistry registry_;
  commands::EditHistory history_;
  const model::Object* publishedProgram_ = nullptr;
  commands::SavedBaseline baseline_;
  std::array<double, 6> header_{};
  bool paused_ = false;
  std::array<TableMirror, kTableCount> tables_;
  std::uint64_t keysRevision_ = 0;
  bool keysChangedBefore_ = true;
  std::unordered_map<std::uint32_t, engine::StopFunction> stopFunctions_;
  std::uint32_t nextRun_ = 1;
  SessionTrace trace_;
};

}  // namespace rungwerk::bindings
