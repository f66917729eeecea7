#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rungwerk::engine {

// Where a traced value comes from: an address of one of the three data tables, or a field of a
// timer or counter record (keyed by `instanceId`).
enum class TraceSource : std::uint8_t {
  Input = 0,
  Output = 1,
  Memory = 2,
  TimerAccumulated = 3,
  TimerDone = 4,
  CounterCount = 5,
  CounterDone = 6,
};
inline constexpr std::uint8_t kTraceSourceCount = 7;

// The source from its number as the page sends it; nothing for a number that names none.
inline std::optional<TraceSource> traceSourceOf(int number) {
  if (number < 0 || number >= kTraceSourceCount) return std::nullopt;
  return static_cast<TraceSource>(number);
}

// Done bits are booleans and counts and times numbers whatever happens; a table's value is
// whichever kind the table holds at the scan.
inline constexpr bool isAlwaysBoolean(TraceSource source) {
  return source == TraceSource::TimerDone || source == TraceSource::CounterDone;
}

struct TraceSignal {
  TraceSource source = TraceSource::Input;
  std::string key;  // the address, or the timer's or counter's instance id

  friend bool operator==(const TraceSignal&, const TraceSignal&) = default;
};

}  // namespace rungwerk::engine
