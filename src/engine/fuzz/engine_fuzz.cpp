// libFuzzer entry for the engine: the bytes up to the first NUL are read as a program document
// (a NUL never occurs in JSON text, so the model's corpus serves as is); the bytes after it, or the
// document's own bytes when there is no NUL, drive the inputs and memory between 100 scans. A
// snapshot is taken half-way and restored at the end; restoring it twice must give the same state.
// A crash, a hang, a sanitizer finding or a broken restore aborts the run.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/manual_scheduler.h"
#include "engine/scan_engine.h"
#include "model/program_document.h"

namespace {

using rungwerk::engine::DataValue;
using rungwerk::engine::EngineSnapshot;

// Every string a program's elements hold in a field that names an address.
void collectAddresses(const rungwerk::model::Series& series, std::vector<std::string>& addresses) {
  using rungwerk::model::LadderElement;
  rungwerk::engine::traverseElements(series, [&](const LadderElement& element) {
    for (const char* field : {"address", "resetAddress", "inputA", "inputB", "outputAddress",
                              "source", "destination", "inputAddress"}) {
      if (const auto text = element.stringField(field)) addresses.emplace_back(*text);
    }
    if (const auto inputs = element.inputs()) {
      for (const auto input : *inputs) addresses.emplace_back(input);
    }
  });
}

// Numbers compared bit for bit: a scale may store NaN, which equals nothing, not even itself.
bool sameNumber(double left, double right) {
  return std::bit_cast<std::uint64_t>(left) == std::bit_cast<std::uint64_t>(right);
}

bool sameNumber(const std::optional<double>& left, const std::optional<double>& right) {
  return left.has_value() == right.has_value() && (!left || sameNumber(*left, *right));
}

bool sameValue(const DataValue& left, const DataValue& right) {
  if (left.index() != right.index()) return false;
  if (const bool* flag = std::get_if<bool>(&left)) return *flag == std::get<bool>(right);
  return sameNumber(std::get<double>(left), std::get<double>(right));
}

// Every field of the records. The element copies compare as values; a document holds no NaN.
bool sameTimer(const rungwerk::engine::TimerState& left,
               const rungwerk::engine::TimerState& right) {
  return left.element == right.element && sameNumber(left.accumulated, right.accumulated);
}

bool sameCounter(const rungwerk::engine::CounterState& left,
                 const rungwerk::engine::CounterState& right) {
  return left.element == right.element && sameNumber(left.current, right.current) &&
         left.ov == right.ov && left.und == right.und;
}

bool sameSnapshot(const EngineSnapshot& left, const EngineSnapshot& right) {
  if (left.cycle != right.cycle || left.running != right.running) return false;
  if (left.inputs.size() != right.inputs.size() || left.outputs.size() != right.outputs.size() ||
      left.memory.size() != right.memory.size() || left.timers.size() != right.timers.size() ||
      left.counters.size() != right.counters.size() ||
      left.previousInputs.size() != right.previousInputs.size()) {
    return false;
  }
  for (std::size_t i = 0; i < left.inputs.size(); ++i) {
    if (left.inputs[i].address != right.inputs[i].address ||
        !sameValue(left.inputs[i].value, right.inputs[i].value) ||
        !sameNumber(left.inputs[i].rawValue, right.inputs[i].rawValue)) {
      return false;
    }
  }
  for (std::size_t i = 0; i < left.outputs.size(); ++i) {
    if (left.outputs[i].address != right.outputs[i].address ||
        !sameValue(left.outputs[i].value, right.outputs[i].value) ||
        left.outputs[i].lastUpdated != right.outputs[i].lastUpdated) {
      return false;
    }
  }
  for (std::size_t i = 0; i < left.memory.size(); ++i) {
    if (left.memory[i].address != right.memory[i].address ||
        !sameValue(left.memory[i].value, right.memory[i].value)) {
      return false;
    }
  }
  for (std::size_t i = 0; i < left.previousInputs.size(); ++i) {
    if (left.previousInputs[i].first != right.previousInputs[i].first ||
        !sameValue(left.previousInputs[i].second, right.previousInputs[i].second)) {
      return false;
    }
  }
  for (std::size_t i = 0; i < left.timers.size(); ++i) {
    if (left.timers[i].first != right.timers[i].first ||
        !sameTimer(left.timers[i].second, right.timers[i].second)) {
      return false;
    }
  }
  for (std::size_t i = 0; i < left.counters.size(); ++i) {
    if (left.counters[i].first != right.counters[i].first ||
        !sameCounter(left.counters[i].second, right.counters[i].second)) {
      return false;
    }
  }
  return true;
}

void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "engine fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find('\0');
  const std::string_view document = bytes.substr(0, split);
  std::string_view schedule = split == std::string_view::npos ? document : bytes.substr(split + 1);
  if (schedule.empty()) schedule = "\x01";

  const auto read = rungwerk::model::readProgramDocument(document);
  const auto* program = std::get_if<rungwerk::model::LadderProgram>(&read);
  if (!program) return 0;

  std::vector<std::string> addresses{"I:0/0"};
  if (const auto rungs = program->rungs()) {
    for (const rungwerk::model::Rung rung : *rungs) {
      if (const auto series = rung.series()) collectAddresses(*series, addresses);
    }
  }

  rungwerk::engine::ManualScheduler scheduler;
  std::size_t logged = 0;
  rungwerk::engine::ScanEngine engine(
      scheduler, [&logged](std::string_view, const rungwerk::engine::LoggedError&) { ++logged; });
  engine.loadProgram(*program);
  EngineSnapshot halfway;
  for (std::size_t scan = 0; scan < 100; ++scan) {
    const auto byte = static_cast<std::uint8_t>(schedule[scan % schedule.size()]);
    const std::string& address = addresses[byte % addresses.size()];
    switch ((byte >> 5) & 3) {
      case 0:
        engine.setInput(address, (byte & 16) != 0);
        break;
      case 1:
        engine.setInput(address, static_cast<double>(byte & 15) - 4, static_cast<double>(byte));
        break;
      case 2:
        engine.setMemory(address, static_cast<double>(byte & 31) - 8);
        break;
      default:
        engine.toggleInput(address);
        break;
    }
    if (byte & 128) engine.start();  // the run's timer never ticks here; start and stop must hold
    engine.scan();
    if (scan == 49) halfway = engine.takeSnapshot();
  }
  engine.stop();
  engine.restoreSnapshot(halfway);
  const EngineSnapshot first = engine.takeSnapshot();
  require(sameSnapshot(first, halfway), "a restored snapshot differs from the one taken");
  engine.scan();
  engine.restoreSnapshot(halfway);
  require(sameSnapshot(engine.takeSnapshot(), first), "restoring twice gives different states");
  return 0;
}
