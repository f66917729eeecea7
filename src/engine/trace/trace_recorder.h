#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/state/engine_state.h"
#include "engine/trace/trace_signal.h"

namespace rungwerk::engine {

// The values of chosen signals after every scan, for the trace chart: a bounded ring, so that a
// run of any length holds at most `capacity` scans and memory stays flat once the ring is full.
//
// Layout, and why: one column of doubles per signal, all columns sharing one ring position. The
// chart reads one signal over a stretch of scans at a time (a lane), so a column keeps those
// reads contiguous; recording writes one number per column, which for 32 signals is 32 stores
// next to the engine's scan of a whole program. A column grows with the scans held until it
// reaches the capacity, so a short trace costs what it holds and not the whole ring. The scan
// number of a held scan is not stored: recorded scans are consecutive (a jump of the engine's
// scan count, such as a restored snapshot, starts the trace again), so it is the first held
// scan plus the index.
//
// Absent values (an address no table holds yet, a timer not evaluated yet, any scan before the
// signal was added) are NaN.
//
// Beside each column, the least and greatest value of each block of `kBlock` ring positions,
// kept as the values are written: a chart zoomed out over the whole ring reads a bucket of
// thousands of scans as a few dozen block summaries instead of every value (100,000 scans of 32
// signals: 3.2 million values a redraw otherwise). It costs 2 numbers for every 64 held.
class TraceRecorder {
 public:
  static constexpr std::size_t kMaxSignals = 32;
  static constexpr std::size_t kDefaultCapacity = 100000;
  static constexpr std::size_t kBlock = 64;

  enum class AddResult : std::uint8_t { Added, AlreadyTraced, Full, NoKey };

  explicit TraceRecorder(std::size_t capacity = kDefaultCapacity);

  // --- the signals, in the chart's order ---
  const std::vector<TraceSignal>& signals() const { return signals_; }
  // A new signal goes last; every held scan reads as absent for it.
  AddResult add(TraceSignal signal);
  bool remove(std::size_t index);
  // Moves the signal at `from` so that it ends at `to`, keeping its recorded values.
  bool move(std::size_t from, std::size_t to);
  // Whether the signal's latest recorded value was a boolean (for a table's value, the kind the
  // table held; false while nothing was recorded).
  bool isBoolean(std::size_t index) const { return boolean_[index] != 0; }

  // --- recording ---
  // Call after every notification of the engine: it records when the scan count moved on by
  // one since the last call, so notifications without a scan (an input set by hand, a stop)
  // record nothing. A jump of the scan count empties the trace first. Nothing is recorded while
  // no signal is chosen, but the scan count is still followed, so the first scan after a signal
  // is added is recorded.
  void observe(const EngineState& state);
  // Empties the recorded scans and keeps the signals.
  void clear();
  // Changes whenever the signals change or the trace is emptied; never goes back.
  std::uint64_t revision() const { return revision_; }

  // --- reading ---
  std::size_t capacity() const { return capacity_; }
  std::size_t size() const { return size_; }
  // The bytes the recorded values take (the columns' allocations), for the memory figures.
  std::size_t heldBytes() const;
  // The scan number of the oldest held scan (index 0); meaningless while the trace is empty.
  double firstScan() const { return firstScan_; }
  // The value of `signal` at held scan `index` (0 the oldest).
  double value(std::size_t signal, std::size_t index) const {
    return columns_[signal][physical(index)];
  }
  // For each signal in order, `count` buckets of `step` consecutive held scans starting at held
  // scan `from`, each as [min, max] of the values present in it (NaN, NaN when none is): with a
  // step of 1, each value twice. Signal-major, appended to `out` after clearing it. The range is
  // cut to the held scans; the result says how many buckets each signal got.
  std::size_t readBuckets(std::size_t from, std::size_t count, std::size_t step,
                          std::vector<double>& out) const;

 private:
  // Where a signal's value sits in the engine state, found again whenever the state's keys
  // change (a load renumbers the slots).
  struct Resolved {
    std::uint32_t slot = kNone;
    // Counters: the done rule of the record's type (0 none, 1 up, 2 down) and its preset.
    std::uint8_t counterRule = 0;
    double preset = 0;
  };
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};

  std::size_t physical(std::size_t index) const {
    const std::size_t at = head_ + index;
    return at >= capacity_ ? at - capacity_ : at;
  }
  void resolve(const EngineState& state);
  void record(const EngineState& state);
  // The least and greatest of the values present among those taken. NaN compares false both
  // ways, so an absent value changes neither bound, without a branch in the reads' inner loop.
  struct Extent {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    bool present = false;
    void take(double value) {
      present |= value == value;
      low = value < low ? value : low;
      high = value > high ? value : high;
    }
  };
  // Folds the values of ring positions [first, stop) of `signal` into `extent`.
  void fold(std::size_t signal, std::size_t first, std::size_t stop, Extent& extent) const;
  // The signal's value in the state, and whether it is a boolean.
  double read(const EngineState& state, const TraceSignal& signal, const Resolved& resolved,
              bool& boolean) const;

  std::size_t capacity_;
  std::vector<TraceSignal> signals_;
  std::vector<std::vector<double>> columns_;
  // Per column, [low, high] of each block of ring positions (NaN, NaN while none is present).
  // Exact for every block but the one being overwritten once the ring is full, which no read of
  // held scans covers whole.
  std::vector<std::vector<double>> blocks_;
  std::vector<std::uint8_t> boolean_;
  std::vector<Resolved> resolved_;
  std::uint64_t resolvedKeys_ = 0;
  bool resolvedValid_ = false;

  std::size_t head_ = 0;  // physical position of index 0 once the ring is full
  std::size_t size_ = 0;
  double firstScan_ = 0;
  double lastCycle_ = 0;
  bool followed_ = false;  // whether lastCycle_ holds a cycle seen by observe
  std::uint64_t revision_ = 1;
};

}  // namespace rungwerk::engine
