#include "engine/trace/trace_recorder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace rungwerk::engine {

namespace {

constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();

// The data drawer's rule for a counter's done bit, so that chart and table agree.
enum CounterRule : std::uint8_t { kNoRule = 0, kCountsUp = 1, kCountsDown = 2 };

std::uint8_t counterRuleOf(const model::LadderElement& element) {
  const auto type = element.counterType();
  if (type == "CTU" || type == "CTUD") return kCountsUp;
  if (type == "CTD") return kCountsDown;
  return kNoRule;
}

}  // namespace

TraceRecorder::TraceRecorder(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)) {}

TraceRecorder::AddResult TraceRecorder::add(TraceSignal signal) {
  if (signal.key.empty()) return AddResult::NoKey;
  if (std::find(signals_.begin(), signals_.end(), signal) != signals_.end())
    return AddResult::AlreadyTraced;
  if (signals_.size() >= kMaxSignals) return AddResult::Full;
  // Sized like the other columns so that one ring position addresses them all.
  const std::size_t held = size_ == capacity_ ? capacity_ : size_;
  columns_.emplace_back(held, kAbsent);
  blocks_.emplace_back(2 * ((held + kBlock - 1) / kBlock), kAbsent);
  boolean_.push_back(isAlwaysBoolean(signal.source) ? 1 : 0);
  signals_.push_back(std::move(signal));
  resolvedValid_ = false;
  ++revision_;
  return AddResult::Added;
}

bool TraceRecorder::remove(std::size_t index) {
  if (index >= signals_.size()) return false;
  const auto at = static_cast<std::ptrdiff_t>(index);
  signals_.erase(signals_.begin() + at);
  columns_.erase(columns_.begin() + at);
  blocks_.erase(blocks_.begin() + at);
  boolean_.erase(boolean_.begin() + at);
  resolvedValid_ = false;
  ++revision_;
  return true;
}

bool TraceRecorder::move(std::size_t from, std::size_t to) {
  if (from >= signals_.size() || to >= signals_.size()) return false;
  if (from == to) return true;
  const auto shift = [from, to](auto& items) {
    const auto first = items.begin();
    const auto a = static_cast<std::ptrdiff_t>(from), b = static_cast<std::ptrdiff_t>(to);
    if (from < to) {
      std::rotate(first + a, first + a + 1, first + b + 1);
    } else {
      std::rotate(first + b, first + a, first + a + 1);
    }
  };
  shift(signals_);
  shift(columns_);
  shift(blocks_);
  shift(boolean_);
  resolvedValid_ = false;
  ++revision_;
  return true;
}

void TraceRecorder::clear() {
  for (auto& column : columns_) {
    column.clear();
    // A cleared trace is the start of a new one: its memory goes back, as on a load.
    column.shrink_to_fit();
  }
  for (auto& blocks : blocks_) {
    blocks.clear();
    blocks.shrink_to_fit();
  }
  head_ = 0;
  size_ = 0;
  ++revision_;
}

void TraceRecorder::observe(const EngineState& state) {
  const double cycle = state.cycle();
  if (followed_ && cycle == lastCycle_) return;
  const bool consecutive = followed_ && cycle == lastCycle_ + 1;
  lastCycle_ = cycle;
  followed_ = true;
  if (signals_.empty()) return;
  if (!consecutive && size_ > 0) clear();
  // The first scan observed after a gap in following (the recorder just made) is not known to be
  // a scan: only a step of one is.
  if (!consecutive) return;
  if (size_ == 0) firstScan_ = cycle;
  record(state);
}

void TraceRecorder::resolve(const EngineState& state) {
  resolved_.assign(signals_.size(), Resolved{});
  for (std::size_t index = 0; index < signals_.size(); ++index) {
    const TraceSignal& signal = signals_[index];
    Resolved& resolved = resolved_[index];
    switch (signal.source) {
      case TraceSource::Input:
      case TraceSource::Output:
      case TraceSource::Memory:
        if (const auto slot = state.tables_.find(signal.key)) resolved.slot = *slot;
        break;
      case TraceSource::TimerAccumulated:
      case TraceSource::TimerDone:
        if (const auto slot = state.timers_.find(signal.key)) resolved.slot = *slot;
        break;
      case TraceSource::CounterCount:
      case TraceSource::CounterDone:
        if (const auto slot = state.counters_.find(signal.key)) {
          resolved.slot = *slot;
          if (state.counters_.held(*slot)) {
            const model::LadderElement& element = state.counters_.element(*slot);
            resolved.counterRule = counterRuleOf(element);
            resolved.preset = element.preset().value_or(0);
          }
        }
        break;
    }
  }
  resolvedKeys_ = state.keysRevision();
  resolvedValid_ = true;
}

double TraceRecorder::read(const EngineState& state, const TraceSignal& signal,
                           const Resolved& resolved, bool& boolean) const {
  if (resolved.slot == kNone) return kAbsent;
  const std::uint32_t slot = resolved.slot;
  switch (signal.source) {
    case TraceSource::Input:
    case TraceSource::Output:
    case TraceSource::Memory: {
      const DataTables& tables = state.tables_;
      if (slot >= tables.slotCount()) return kAbsent;
      const Table table = signal.source == TraceSource::Input    ? Table::Inputs
                          : signal.source == TraceSource::Output ? Table::Outputs
                                                                 : Table::Memory;
      const DataTables::Cell& cell = tables.cell(slot);
      if (!cell.holds(table)) return kAbsent;
      const TableValue value = cell.get(table);
      boolean = value.isBoolean;
      return value.number;
    }
    case TraceSource::TimerAccumulated:
    case TraceSource::TimerDone: {
      if (!state.timers_.held(slot)) return kAbsent;
      const TimerValues& timer = state.timers_.values(slot);
      if (signal.source == TraceSource::TimerAccumulated) return timer.accumulated;
      return (timer.status & kTimerDone) ? 1 : 0;
    }
    case TraceSource::CounterCount:
    case TraceSource::CounterDone: {
      if (!state.counters_.held(slot)) return kAbsent;
      const double current = state.counters_.values(slot).current;
      if (signal.source == TraceSource::CounterCount) return current;
      if (resolved.counterRule == kCountsUp) return current >= resolved.preset ? 1 : 0;
      if (resolved.counterRule == kCountsDown) return current <= 0 ? 1 : 0;
      return 0;
    }
  }
  return kAbsent;
}

void TraceRecorder::record(const EngineState& state) {
  if (!resolvedValid_ || resolvedKeys_ != state.keysRevision()) resolve(state);
  const bool full = size_ == capacity_;
  const std::size_t at = full ? head_ : size_;
  for (std::size_t index = 0; index < signals_.size(); ++index) {
    const TraceSignal& signal = signals_[index];
    bool boolean = isAlwaysBoolean(signal.source);
    const double value = read(state, signal, resolved_[index], boolean);
    if (!std::isnan(value)) boolean_[index] = boolean ? 1 : 0;
    std::vector<double>& column = columns_[index];
    std::vector<double>& blocks = blocks_[index];
    if (full) {
      column[at] = value;
    } else {
      // Grown by doubling up to the capacity and no further, so a full ring holds exactly it.
      if (column.size() == column.capacity()) {
        const std::size_t grown =
            std::min(capacity_, std::max<std::size_t>(1024, column.capacity() * 2));
        column.reserve(grown);
        blocks.reserve(2 * ((grown + kBlock - 1) / kBlock));
      }
      column.push_back(value);
      if (at % kBlock == 0) blocks.insert(blocks.end(), {kAbsent, kAbsent});
    }
    // A block starts again at its first position: the values after it are the ones it replaces.
    double& low = blocks[2 * (at / kBlock)];
    double& high = blocks[2 * (at / kBlock) + 1];
    if (at % kBlock == 0) low = high = kAbsent;
    if (!std::isnan(value)) {
      if (std::isnan(low) || value < low) low = value;
      if (std::isnan(high) || value > high) high = value;
    }
  }
  if (full) {
    head_ = head_ + 1 == capacity_ ? 0 : head_ + 1;
    firstScan_ += 1;
  } else {
    ++size_;
  }
}

std::size_t TraceRecorder::heldBytes() const {
  std::size_t bytes = 0;
  for (const auto& column : columns_) bytes += column.capacity() * sizeof(double);
  for (const auto& blocks : blocks_) bytes += blocks.capacity() * sizeof(double);
  return bytes;
}

void TraceRecorder::fold(std::size_t signal, std::size_t first, std::size_t stop,
                         Extent& extent) const {
  const double* data = columns_[signal].data();
  const double* blocks = blocks_[signal].data();
  // Once the ring is full, the block the next scan goes into holds the newest scans before the
  // head and the oldest from it on, and its summary only the newest. No stretch of held scans
  // covers that block whole (it would have to run from the newest scan on to the oldest), so
  // its summary is never read, and every summary read is exact.
  std::size_t at = first;
  while (at < stop) {
    const std::size_t block = at / kBlock;
    const std::size_t blockEnd = std::min((block + 1) * kBlock, capacity_);
    if (at == block * kBlock && blockEnd <= stop) {
      extent.take(blocks[2 * block]);
      extent.take(blocks[2 * block + 1]);
      at = blockEnd;
      continue;
    }
    const std::size_t end = std::min(blockEnd, stop);
    for (; at < end; ++at) extent.take(data[at]);
  }
}

std::size_t TraceRecorder::readBuckets(std::size_t from, std::size_t count, std::size_t step,
                                       std::vector<double>& out) const {
  out.clear();
  if (step == 0 || from >= size_) return 0;
  const std::size_t scans = std::min(count * step, size_ - from);
  const std::size_t buckets = (scans + step - 1) / step;
  out.reserve(signals_.size() * buckets * 2);
  for (std::size_t signal = 0; signal < columns_.size(); ++signal) {
    for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
      const std::size_t begin = from + bucket * step;
      const std::size_t end = std::min(begin + step, from + scans);
      Extent extent;
      // A bucket is at most two contiguous stretches of ring positions (split where it wraps).
      const std::size_t first = physical(begin);
      const std::size_t length = end - begin;
      if (first + length <= capacity_) {
        fold(signal, first, first + length, extent);
      } else {
        fold(signal, first, capacity_, extent);
        fold(signal, 0, first + length - capacity_, extent);
      }
      out.push_back(extent.present ? extent.low : kAbsent);
      out.push_back(extent.present ? extent.high : kAbsent);
    }
  }
  return buckets;
}

}  // namespace rungwerk::engine
