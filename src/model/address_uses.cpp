/*
 * Finds and renames the addresses that a ladder program's elements name. addressFieldsOf maps each
 * element kind to its string fields that hold an address. forEachAddress reads those fields, then
 * each item of a gate's `inputs`, then recurses into the elements of a branch's paths.
 * programUsesAddress walks each rung's series through forEachAddress and returns at the first
 * top-level element that matches. The two withAddressRenamed overloads rebuild only what changes
 * and compare records by identity (sameAs, sharedItems), so an unaffected element or rung comes
 * back as the record that was passed in.
 */
#include "model/address_uses.h"

#include <span>
#include <string>
#include <vector>

namespace rungwerk::model {

namespace {

constexpr std::string_view kAddress[] = {"address"};
// Timers and counters name their instance through `instanceId`, so a rename of that symbol reaches
// the instance as well as its reset address.
constexpr std::string_view kInstance[] = {"instanceId", "resetAddress"};
constexpr std::string_view kGate[] = {"outputAddress"};  // and every item of `inputs`
constexpr std::string_view kTwoInputs[] = {"inputA", "inputB", "outputAddress"};
constexpr std::string_view kMove[] = {"source", "destination"};
constexpr std::string_view kScale[] = {"inputAddress", "destination"};

// The string fields of a kind that hold an address.
std::span<const std::string_view> addressFieldsOf(ElementKind kind) {
  // Branch, NoOp and Unknown fall through to the empty span, so no field of their own is visited;
  // a branch's addresses come only from the elements of its paths.
  switch (kind) {
    case ElementKind::Contact:
    case ElementKind::Coil:
    case ElementKind::OneShot:
      return kAddress;
    case ElementKind::Timer:
    case ElementKind::Counter:
      return kInstance;
    case ElementKind::Gate:
      return kGate;
    case ElementKind::Math:
    case ElementKind::Compare:
      return kTwoInputs;
    case ElementKind::Move:
      return kMove;
    case ElementKind::Scale:
      return kScale;
    case ElementKind::Branch:
    case ElementKind::NoOp:
    case ElementKind::Unknown:
      break;
  }
  return {};
}

}  // namespace

void forEachAddress(const LadderElement& element,
                    const std::function<void(std::string_view)>& visit) {
  const ElementKind kind = element.kind();
  for (const std::string_view name : addressFieldsOf(kind)) {
    const auto address = element.stringField(name);
    // A missing field and an empty string both count as no use; a timer whose resetAddress is ""
    // visits only its instanceId.
    if (address && !address->empty()) visit(*address);
  }
  if (kind == ElementKind::Gate) {
    // The gate's inputs are an array, not a named string field, so kGate lists only outputAddress
    // and the non-empty items are visited here, after it.
    if (const auto inputs = element.inputs()) {
      for (const std::string_view input : *inputs) {
        if (!input.empty()) visit(input);
      }
    }
  }
  // Recursion covers branches nested at any depth.
  if (kind == ElementKind::Branch) {
    if (const auto paths = element.paths()) {
      for (const Series& path : *paths) {
        for (const LadderElement& inner : path) forEachAddress(inner, visit);
      }
    }
  }
}

bool programUsesAddress(const LadderProgram& program, std::string_view address) {
  bool used = false;
  const auto rungs = program.rungs();
  // A program without rungs, or a rung without a series, uses nothing.
  if (!rungs) return false;
  for (const Rung& rung : *rungs) {
    const auto series = rung.series();
    if (!series) continue;
    for (const LadderElement& element : *series) {
      // The visitor cannot stop forEachAddress, so `used` latches and the check after each
      // top-level element ends the walk before the next element.
      forEachAddress(element, [&](std::string_view held) { used = used || held == address; });
      if (used) return true;
    }
  }
  return false;
}

LadderElement withAddressRenamed(const LadderElement& element, std::string_view from,
                                 std::string_view to) {
  // `renamed` is reassigned only when a field matches; with no match it is returned as it was
  // copied from element.
  LadderElement renamed = element;
  const ElementKind kind = element.kind();
  for (const std::string_view name : addressFieldsOf(kind)) {
    // The field is compared as an optional string, so a missing field never equals `from`.
    if (element.stringField(name) == from) {
      renamed = renamed.withField(std::string(name), Value(std::string(to)));
    }
  }
  if (kind == ElementKind::Gate) {
    // Items that are not strings are left alone, and the array is written back only when at least
    // one item changed.
    if (const Value* inputs = element.field("inputs"); inputs && inputs->asArray()) {
      Array items = *inputs->asArray();
      bool changed = false;
      for (Value& item : items) {
        if (item.asString() && *item.asString() == from) {
          item = Value(std::string(to));
          changed = true;
        }
      }
      if (changed) renamed = renamed.withField("inputs", Value(std::move(items)));
    }
  }
  if (kind == ElementKind::Branch) {
    // `paths` is a local copy whose entries are overwritten only for paths that changed, so the
    // other paths keep their original records.
    if (auto paths = element.paths()) {
      bool changed = false;
      for (Series& path : *paths) {
        Series edited = path;
        for (std::size_t index = 0; index < path.size(); ++index) {
          const LadderElement inner = withAddressRenamed(path[index], from, to);
          if (!inner.sameAs(path[index])) edited = edited.replaced(index, inner);
        }
        // This compares the identity of the shared item storage, which differs only when replaced
        // ran for some element of the path.
        if (!(edited.sharedItems() == path.sharedItems())) {
          path = edited;
          changed = true;
        }
      }
      if (changed) renamed = renamed.withPaths(*paths);
    }
  }
  return renamed;
}

Rung withAddressRenamed(const Rung& rung, std::string_view from, std::string_view to) {
  const auto series = rung.series();
  // A rung without a series has nothing to rename and is returned as given.
  if (!series) return rung;
  Series edited = *series;
  for (std::size_t index = 0; index < series->size(); ++index) {
    const LadderElement element = withAddressRenamed((*series)[index], from, to);
    if (!element.sameAs((*series)[index])) edited = edited.replaced(index, element);
  }
  // No element was replaced, so the original rung record is returned instead of a new rung with an
  // equal series.
  if (edited.sharedItems() == series->sharedItems()) return rung;
  return rung.withSeries(edited);
}

}  // namespace rungwerk::model
