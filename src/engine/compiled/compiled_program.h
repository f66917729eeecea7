#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/compiled/address_pool.h"
#include "engine/compiled/instance_table.h"
#include "engine/state/data_tables.h"
#include "model/ladder_element.h"
#include "model/ladder_program.h"

namespace rungwerk::engine {

// The program as the scan executes it: every rung's series flattened into one array of small
// fixed-size instructions whose operands are slots, not strings.
//
// Why this shape. A scan of the record tree would hash every address, look up every field by
// name and chase a shared pointer per element, every scan; here all of that happens once, when a
// program is loaded (or edited through the engine), and the scan touches only three dense arrays:
// these instructions, the 32-byte address cells of DataTables and the timer/counter values.
//
// - Instructions are 32 bytes, two per cache line, stored in evaluation order, so a scan streams
//   through them front to back; the record each came from is an index into `elements`, read only
//   to log a failure or to copy a new timer or counter record.
// - Branches become jumps. A branch is entered only with the power on and every path starts with
//   the power on, so nothing needs saving: an OR path that conducts jumps past the rest of the
//   branch, an AND path that fails does the same, and the last path falls through with its own
//   result as the branch's.
// - Every other instruction carries, in `jump`, where the walk goes when the power is off after it:
//   the next timer, counter or path end, stepping over whole branches. Once a contact opens, the
//   contacts, gates, data instructions and one-shots after it would do nothing, so the walk does
//   not visit them at all. This is what makes a rung of mostly open contacts cheap.
// - The two plain contacts (no edge, no condition) have opcodes of their own and are decided in
//   the walk's loop without a call; they are most of any ladder program.
//
// Elements the walk passes over (no-ops, coils, unknown types) produce no instruction at all.
// An element whose required fields are missing or of the wrong type becomes a Fault instruction
// that fails, when the walk reaches it, with a message naming the field.
//
// Measured on a 1,000-rung program of about 9,600 elements mixing every kind: the first version
// (this form without the power-off jumps, the instruction bodies behind a call) took about 4.7 ns
// per element; with the jumps and the flattened loop, about 3.1 ns.

enum class Op : std::uint8_t {
  ContactNO,   // a: address; plain normally-open contact
  ContactNC,   // a: address; plain normally-closed contact
  Contact,     // a: address; sub: ContactMode bits; b: compare op; k: condition constant
  Gate,        // sub: GateKind; a: first operand index; b: operand count
  BranchSkip,  // jump when the power is false
  OrPathEnd,   // power true: jump (branch conducts); false: power true for the next path
  AndPathEnd,  // power false: jump (branch fails)
  PowerOff,    // an OR branch without paths
  Timer,       // sub: TimerKind; a: timer slot; b: reset address or none; k: preset
  Counter,     // sub: CounterKind; a: counter slot; b: reset address or none; k: preset
  Math,        // sub: MathKind; a, b: operands; c: result address
  Move,        // a: source; c: destination
  Scale,       // a: input; c: destination; b: index of the four range constants
  Compare,     // sub: CompareOp; a, b: operands; c: result address
  OneShot,     // sub: 1 rising, 0 falling; a: address
  Fault,       // sub: 1 when skipped with the power false; b: index of the fault message
};

enum class CompareOp : std::uint8_t {
  Equal,
  NotEqual,
  Greater,
  Less,
  GreaterEqual,
  LessEqual,
  Never
};
enum class GateKind : std::uint8_t { And, Or, Xor, Not, Nand, Nor, Never };
enum class TimerKind : std::uint8_t { OnDelay, OffDelay, Pulse, Retentive, Inert };
enum class CounterKind : std::uint8_t { Up, Down, Inert };
enum class MathKind : std::uint8_t { Add, Sub, Mul, Div, Unknown };
enum class CoilKind : std::uint8_t { Output, Latch, Unlatch, Toggle, FollowPower };

// Bits of a full contact's `sub`.
namespace contact_mode {
inline constexpr std::uint8_t NormallyClosed = 1;
inline constexpr std::uint8_t HasCondition = 2;
inline constexpr std::uint8_t EdgeShift = 2;  // (sub >> EdgeShift) & 7 is the EdgeKind
}  // namespace contact_mode
enum class EdgeKind : std::uint8_t { None = 0, Rising = 1, Falling = 2, Both = 3, Level = 4 };

inline constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

struct Instruction {
  Op op;
  std::uint8_t sub = 0;
  std::uint16_t unused = 0;
  std::uint32_t a = kNoSlot;
  std::uint32_t b = kNoSlot;
  std::uint32_t c = kNoSlot;
  // Branch jumps: the branch's end. Every other instruction: where the walk goes when the power
  // is off after it (see linkPowerOffJumps).
  std::uint32_t jump = 0;
  std::uint32_t element = 0;  // index into CompiledProgram::elements: the record it came from
  double k = 0;
};
static_assert(sizeof(Instruction) == 32);

// How a rung's final coil writes, and what stops it.
struct CompiledCoil {
  CoilKind kind = CoilKind::FollowPower;
  bool hasValue = false;
  bool valueIsBoolean = false;
  double value = 0;
  std::uint32_t address = kNoSlot;
  std::uint32_t fault = kNoSlot;  // index of the fault message when the coil cannot be driven
};

struct CompiledRung {
  std::string id;
  std::uint32_t key = 0;  // slot of the rung's previous result
  bool enabled = false;
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::uint32_t fault = kNoSlot;  // the rung cannot be walked at all (no series)
  std::optional<CompiledCoil> coil;
};

// A counter, anywhere in any rung, that has a reset address: the counter reset pass.
struct CounterReset {
  std::uint32_t counter;
  std::uint32_t resetAddress;
  std::uint32_t element;
};

// An "RTO" timer in the top-level series of an enabled rung with a reset address: the timer
// reset pass.
struct TimerReset {
  std::uint32_t timer;
  std::uint32_t resetAddress;
  std::uint32_t element;
};

struct CompiledCode {
  std::vector<Instruction> instructions;
  std::vector<std::uint32_t> operands;         // gate inputs
  std::vector<std::array<double, 4>> ranges;   // scale: inMin, inMax, outMin, outMax
  std::vector<model::LadderElement> elements;  // the records, for log lines and record copies
  std::vector<std::string> faults;             // messages of Fault instructions and coils
};

struct CompiledProgram {
  CompiledCode code;
  std::vector<CompiledRung> rungs;
  std::vector<CounterReset> counterResets;
  std::vector<TimerReset> timerResets;
  double timeStep = 100;
  bool integerMode = false;
};

// Where compiling interns the names it meets. Interning only reserves a slot: no table entry and
// no record is created by compiling.
struct CompileTargets {
  DataTables& tables;
  InstanceTable<TimerValues>& timers;
  InstanceTable<CounterValues>& counters;
  AddressPool& rungIds;
};

// The key under which rungs without a string `id` keep their previous result: a name no
// document can produce (not UTF-8), so it never meets a real id.
inline constexpr std::string_view kRungWithoutId = "\xFF(no id)";

// The time step of one scan: `cycleTime`; 100 when absent; 0 when it is negative or not finite,
// so that a malformed program never runs its timers backwards.
double timeStepOf(const model::LadderProgram& program);

CompiledProgram compileProgram(const model::LadderProgram& program, const CompileTargets& targets);

// Appends the instructions of one series (a rung's or a fragment's) to `code`.
void compileSeries(const model::Series& series, CompiledCode& code, const CompileTargets& targets);

// Whether the walk must still visit the instruction once the power is off: timers and counters
// run with any power, and a path end turns the power back on (OR) or ends the branch (AND).
inline bool runsWithPowerOff(const Instruction& instruction) {
  switch (instruction.op) {
    case Op::Timer:
    case Op::Counter:
    case Op::OrPathEnd:   // the next path starts with the power on
    case Op::AndPathEnd:  // the branch ends
      return true;
    case Op::Fault:
      return instruction.sub == 0;
    default:
      return false;
  }
}

// Sets the `jump` of every instruction in [begin, end) that is not a branch jump to the next
// instruction that runs with the power off, stepping over whole branches, so that the walk
// passes over a run of contacts, gates and data instructions in one step once the power is off.
// Run once over a whole rung (or fragment) after compiling its series.
void linkPowerOffJumps(CompiledCode& code, std::uint32_t begin, std::uint32_t end);

// Appends the instruction of one element evaluated on its own.
void compileElement(const model::LadderElement& element, CompiledCode& code,
                    const CompileTargets& targets);

// The coil as a rung's final coil drives it.
CompiledCoil compileCoil(const model::LadderElement& coil, CompiledCode& code,
                         const CompileTargets& targets);

CompareOp compareOpOf(std::optional<std::string_view> op);

// Exact floating-point comparison; NaN makes every operator but "!=" false.
inline bool compareWith(double a, CompareOp op, double b) {
  switch (op) {
    case CompareOp::Equal:
      return a == b;
    case CompareOp::NotEqual:
      return a != b;
    case CompareOp::Greater:
      return a > b;
    case CompareOp::Less:
      return a < b;
    case CompareOp::GreaterEqual:
      return a >= b;
    case CompareOp::LessEqual:
      return a <= b;
    case CompareOp::Never:
      return false;
  }
  return false;
}

// The message of a MalformedRecordError for a required field.
std::string missingFieldMessage(std::string_view field);

}  // namespace rungwerk::engine
