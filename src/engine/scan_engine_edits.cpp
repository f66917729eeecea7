// The engine's edits of its held program and its snapshots. Records are immutable and shared, so
// an edit "in place" builds the changed path from the element up to the program, sharing every
// other rung and element, and makes the result the held program; the next notification hands
// it to the views. Nothing is reloaded: tables, timers, counters, rung results and a running
// scan carry on.
#include <algorithm>
#include <vector>

#include "engine/scan_engine.h"

namespace rungwerk::engine {

std::optional<std::size_t> ScanEngine::rungIndex(std::string_view rungId) const {
  const auto rungs = program_->rungs();
  if (!rungs) return std::nullopt;
  for (std::size_t index = 0; index < rungs->size(); ++index) {
    if ((*rungs)[index].id() == rungId) return index;
  }
  return std::nullopt;
}

void ScanEngine::renameProgram(std::string_view name) {
  if (!program_) return;
  // The name plays no part in a scan: the compiled program stays as it is.
  program_ = program_->withField("name", model::Value(name));
  notify();
}

void ScanEngine::updateComponent(std::string_view rungId, std::string_view elementId,
                                 const model::Object& changes) {
  if (!program_) return;
  const auto index = rungIndex(rungId);
  if (!index) return;
  const model::RungList rungs = *program_->rungs();
  const model::Rung rung = rungs[*index];
  const auto series = rung.series();
  if (!series) return;
  const auto route = findComponentRoute(*series, elementId);
  if (!route) return;
  const model::Series edited = editListAt(*series, route->branches, [&](const model::Series& list) {
    model::LadderElement element = list[route->index];
    for (const model::Member& change : changes.members()) {
      element = element.withField(change.name, change.value);
    }
    return list.replaced(route->index, element);
  });
  replaceProgram(program_->withRungs(rungs.replaced(*index, rung.withSeries(edited))));
  notify();
}

void ScanEngine::moveComponent(std::string_view sourceRungId, std::string_view elementId,
                               std::string_view targetRungId, std::int64_t position) {
  if (!program_) return;
  const auto sourceIndex = rungIndex(sourceRungId);
  const auto targetIndex = rungIndex(targetRungId);
  if (!sourceIndex || !targetIndex) return;
  model::RungList rungs = *program_->rungs();
  const auto sourceSeries = rungs[*sourceIndex].series();
  const auto targetSeries = rungs[*targetIndex].series();
  // A rung without a series has nothing to move and nowhere to insert.
  if (!sourceSeries || !targetSeries) return;
  const auto route = findComponentRoute(*sourceSeries, elementId);
  if (!route) return;

  std::optional<model::LadderElement> moved;
  const model::Series removed =
      editListAt(*sourceSeries, route->branches, [&](const model::Series& list) {
        moved = list[route->index];
        return list.erased(route->index);
      });
  const bool sameRung = *sourceIndex == *targetIndex;
  const model::Series into = sameRung ? removed : *targetSeries;
  const auto length = static_cast<std::int64_t>(into.size());
  std::int64_t at = position;
  if (at > length) at = length;
  if (at < 0) at = std::max<std::int64_t>(0, length + at);
  const model::Series inserted = into.inserted(static_cast<std::size_t>(at), *moved);

  if (sameRung) {
    rungs = rungs.replaced(*sourceIndex, rungs[*sourceIndex].withSeries(reindexSeries(inserted)));
  } else {
    rungs = rungs.replaced(*sourceIndex, rungs[*sourceIndex].withSeries(reindexSeries(removed)));
    rungs = rungs.replaced(*targetIndex, rungs[*targetIndex].withSeries(reindexSeries(inserted)));
  }
  replaceProgram(program_->withRungs(rungs));
  notify();
}

EngineSnapshot ScanEngine::takeSnapshot() const {
  return EngineSnapshot{state_.cycle(),          state_.inputs(), state_.outputs(),
                        state_.memory(),         state_.timers(), state_.counters(),
                        state_.previousInputs(), state_.running()};
}

void ScanEngine::restoreSnapshot(const EngineSnapshot& snapshot) {
  DataTables& tables = state_.tables_;
  tables.clearTables();
  state_.timers_.clearRecords();
  state_.counters_.clearRecords();
  for (const InputPoint& point : snapshot.inputs) {
    const auto slot = tables.intern(point.address);
    tables.setInput(slot, fromDataValue(point.value), point.rawValue);
  }
  for (const MemoryCell& cell : snapshot.memory) {
    tables.setMemory(tables.intern(cell.address), fromDataValue(cell.value));
  }
  for (const OutputPoint& point : snapshot.outputs) {
    tables.writeOutput(tables.intern(point.address), fromDataValue(point.value), point.lastUpdated);
  }
  for (const auto& [instanceId, timer] : snapshot.timers) {
    state_.timers_.put(state_.timers_.intern(instanceId), timer.element,
                       TimerValues{timer.accumulated});
  }
  auto flag = [](const std::optional<bool>& value) -> std::int8_t {
    return value ? (*value ? 1 : 0) : -1;
  };
  for (const auto& [instanceId, counter] : snapshot.counters) {
    state_.counters_.put(state_.counters_.intern(instanceId), counter.element,
                         CounterValues{counter.current, flag(counter.ov), flag(counter.und)});
  }
  std::vector<DataTables::Slot> slots;
  for (const auto& entry : snapshot.previousInputs) slots.push_back(tables.intern(entry.first));
  // A hand-made snapshot may repeat a key: the map keeps its first place and its last value.
  constexpr std::size_t kAbsent = ~std::size_t{0};
  std::vector<std::size_t> placeOf(tables.slotCount(), kAbsent);
  std::vector<std::pair<DataTables::Slot, TableValue>> previous;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const TableValue value = fromDataValue(snapshot.previousInputs[i].second);
    if (placeOf[slots[i]] != kAbsent) {
      previous[placeOf[slots[i]]].second = value;
    } else {
      placeOf[slots[i]] = previous.size();
      previous.emplace_back(slots[i], value);
    }
  }
  tables.setPrevious(previous);
  state_.cycle_ = snapshot.cycle;
  state_.running_ = snapshot.running;
  notify();
}

}  // namespace rungwerk::engine
