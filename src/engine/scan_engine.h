#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/compiled/compiled_program.h"
#include "engine/compiled/component_location.h"
#include "engine/ladder_error.h"
#include "engine/listener_set.h"
#include "engine/scheduler.h"
#include "engine/state/engine_snapshot.h"
#include "engine/state/engine_state.h"
#include "engine/state/error_log.h"
#include "model/ladder_program.h"

namespace rungwerk::engine {

// Ends a run: sets `running` to false, notifies, and cancels the run's timer. Calling it again
// repeats the first two effects.
using StopFunction = std::function<void()>;

// The period of a run's timer for a program: `cycleTime` in milliseconds, 100 when absent, and
// never below 10 ms (a smaller, zero or negative cycle time would starve the user interface,
// which redraws after every scan) nor above what a browser interval accepts.
double runPeriodOf(const model::LadderProgram& program);

// Executes the loaded ladder program against its data tables, one scan per tick of the
// platform's periodic timer, and notifies its observers synchronously after every change.
// Single-threaded: everything, timer ticks included, runs on the caller's thread.
class ScanEngine {
 public:
  ScanEngine(Scheduler& scheduler, ErrorLog errorLog);
  ~ScanEngine();
  ScanEngine(const ScanEngine&) = delete;
  ScanEngine& operator=(const ScanEngine&) = delete;

  // --- observers ---
  Unsubscribe subscribe(Listener listener);
  Unsubscribe subscribe(ListenerKey key, Listener listener);
  void notify();

  // --- program and state ---
  void loadProgram(model::LadderProgram program);
  const EngineState& getState() const { return state_; }
  const std::optional<model::LadderProgram>& getProgram() const { return program_; }

  void toggleInput(std::string_view address);
  void setInput(std::string_view address, DataValue value,
                std::optional<double> rawValue = std::nullopt);
  DataValue getInput(std::string_view address) const;
  // Empties the input table (a load does too) and notifies.
  void clearInputs();
  DataValue getOutput(std::string_view address) const;
  std::vector<OutputPoint> getOutputs() const { return state_.outputs(); }
  void setMemory(std::string_view address, DataValue value);
  DataValue getMemory(std::string_view address) const;

  // Each rung's result in the latest scan that reached it, by rung id in first-seen order.
  std::vector<std::pair<std::string, bool>> lastRungStates() const;

  // --- running ---
  void scan();
  StopFunction start();
  void stop();

  // --- the instructions, on records, against the live state ---
  // These run outside a scan for callers that evaluate one piece on its own. Unlike inside the
  // series walk, an error of a data instruction or of address resolution is thrown to the
  // caller (a LadderError).
  bool evaluateRung(const model::Rung& rung, bool prev);
  bool evaluateSeries(const model::Series& series, bool prev);
  bool evaluateContact(const model::LadderElement& contact);
  bool evaluateGate(const model::LadderElement& gate);
  bool evaluateBranch(const model::LadderElement& branch, bool prev);
  void activateCoil(const model::LadderElement& coil, bool power, bool prev);
  bool evaluateOneShot(const model::LadderElement& oneShot, bool power, bool prev);
  bool evaluateTimer(const model::LadderElement& timer, bool power, bool prev);
  bool evaluateCounter(const model::LadderElement& counter, bool power, bool prev);
  bool evaluateMath(const model::LadderElement& math, bool power);
  bool evaluateMove(const model::LadderElement& move, bool power);
  bool evaluateScale(const model::LadderElement& scale, bool power);
  bool evaluateCompare(const model::LadderElement& compare, bool power);
  static bool compare(double a, std::string_view op, double b);
  DataValue getValueFromAddress(std::string_view address) const;
  void handleCounterResets();
  void handleTimerResets(const model::LadderProgram& program);

  // --- edits of the held program, without reloading ---
  // Gives the held program another name; nothing else changes (a run goes on, tables stay).
  void renameProgram(std::string_view name);
  void updateComponent(std::string_view rungId, std::string_view elementId,
                       const model::Object& changes);
  void moveComponent(std::string_view sourceRungId, std::string_view elementId,
                     std::string_view targetRungId, std::int64_t position);
  EngineSnapshot takeSnapshot() const;
  void restoreSnapshot(const EngineSnapshot& snapshot);

 private:
  // Why an instruction failed, recorded by the hot path instead of throwing: a scan must not pay
  // for exception machinery (the WebAssembly build has none worth using), and the log needs
  // the error only on the rare failing path.
  enum class FaultKind : std::uint8_t { None, InvalidAddress, Math, Malformed };
  struct Fault {
    FaultKind kind = FaultKind::None;
    std::uint32_t slot = 0;     // InvalidAddress: the address
    std::uint32_t element = 0;  // the instruction's element
    std::string_view detail;    // Math: the detail text; Malformed: unused
    std::string_view tag;       // Math: the operation tag
  };

  void replaceProgram(model::LadderProgram program);
  void recompile();
  // Where the rung with this id sits in the held program's rungs (the first one), if anywhere.
  std::optional<std::size_t> rungIndex(std::string_view rungId) const;
  CompileTargets compileTargets();

  void runCounterResets(const CompiledProgram& compiled);
  void runTimerResets(const CompiledProgram& compiled);
  void scanRungs(const CompiledProgram& compiled);
  bool runRung(const CompiledProgram& compiled, const CompiledRung& rung, bool prev);

  // The series walk over [begin, end): the power at the end. Failing instructions are logged
  // and turn the power off.
  bool walk(const CompiledCode& code, std::uint32_t begin, std::uint32_t end, bool prev,
            double timeStep, bool integerMode);
  // One instruction that is not a jump: its own result (before the walk combines it), or
  // nothing when it failed (the fault is in fault_).
  std::optional<bool> execute(const CompiledCode& code, const Instruction& instruction, bool power,
                              bool prev, double timeStep, bool integerMode);

  // The instruction families, each in the file beside its tests. The data instructions give
  // nothing when they fail (the fault is in fault_) and run only with the power on.
  // bit_instructions.cpp
  bool runContact(const Instruction& instruction) const;
  bool runGate(const CompiledCode& code, const Instruction& instruction) const;
  bool runOneShot(const Instruction& instruction) const;
  bool driveCoil(const CompiledCoil& coil, bool power, bool prev);
  // timers_counters.cpp
  bool runTimer(const CompiledCode& code, const Instruction& instruction, bool power, bool prev,
                double timeStep);
  bool runCounter(const CompiledCode& code, const Instruction& instruction, bool power, bool prev);
  // data_instructions.cpp
  std::optional<bool> runMath(const CompiledCode& code, const Instruction& instruction,
                              bool integerMode);
  std::optional<bool> runMove(const Instruction& instruction);
  std::optional<bool> runScale(const CompiledCode& code, const Instruction& instruction);
  std::optional<bool> runCompare(const Instruction& instruction);
  std::optional<TableValue> resolve(std::uint32_t slot, std::uint32_t element);
  std::optional<bool> failMath(std::uint32_t element, std::string_view tag,
                               std::string_view detail);

  void logElementFault(const CompiledCode& code);
  std::unique_ptr<LadderError> faultError(const CompiledCode& code) const;
  [[noreturn]] void throwFault(const CompiledCode& code);

  // Runs one element on its own against the live state, throwing its fault.
  std::optional<bool> evaluateAlone(const model::LadderElement& element, bool power, bool prev);

  void setRungState(std::uint32_t key, bool result);
  double timeStep() const;
  bool integerMode() const;

  Scheduler& scheduler_;
  ErrorLog errorLog_;
  ListenerSet listeners_;
  EngineState state_;
  std::optional<model::LadderProgram> program_;
  CompiledProgram compiled_;

  AddressPool rungIds_;
  std::vector<std::uint8_t> rungResult_;
  std::vector<std::uint8_t> rungHeld_;
  std::vector<std::uint32_t> rungOrder_;

  StopFunction stopFn_;
  CancelTimer cancelRun_;
  // Lets stop functions that outlive the engine do nothing instead of touching freed memory.
  std::shared_ptr<ScanEngine*> self_;
  Fault fault_;
};

}  // namespace rungwerk::engine
