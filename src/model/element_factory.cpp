/*
 * Maps a tool identifier to a new LadderElement with default fields. Identifiers are tried in a
 * fixed order, and the first match wins. First comes the contact prefix. Next are the coil, timer,
 * counter, gate, math and branch prefixes, whose suffix is upper-cased into the element's type.
 * Last are whole-identifier matches for noop, move, scale, compare and the two one-shots, and
 * anything else gives nothing. The clock reading enters only the ids of timers, counters and
 * branches.
 */
#include "model/element_factory.h"

#include <string>

namespace rungwerk::model {

namespace {

// Only bytes a-z shift; every byte of a multibyte UTF-8 sequence lies outside that range, so
// non-ASCII text passes through intact.
std::string upperCased(std::string_view text) {
  std::string upper(text);
  for (char& character : upper) {
    if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
  }
  return upper;
}

// Prefix "timer-" and now = 42 give "timer-42"; two calls in the same millisecond give the same
// id.
std::string identifier(std::string_view prefix, std::int64_t now) {
  return std::string(prefix) + std::to_string(now);
}

}  // namespace

std::optional<LadderElement> elementForTool(std::string_view toolId, std::int64_t now) {
  // Yields the upper-cased remainder after the prefix, which may be empty: "coil-" gives "" and
  // "coil-ote" gives "OTE".
  const auto suffixAfter = [&](std::string_view prefix) -> std::optional<std::string> {
    if (!toolId.starts_with(prefix)) return std::nullopt;
    return upperCased(toolId.substr(prefix.size()));
  };

  // The contact type is NO only when the whole identifier ends in lowercase "no". Both
  // "contact-xyzno" and "contact-no" give NO, whereas "contact-NO" and "contact-" give NC.
  if (toolId.starts_with("contact-")) {
    return LadderElement(Object{{"type", "contact"},
                                {"contactType", toolId.ends_with("no") ? "NO" : "NC"},
                                {"address", "I:0.0"}});
  }
  // Any suffix becomes the coil type, whether or not the engine knows it.
  if (auto coilType = suffixAfter("coil-")) {
    return LadderElement(
        Object{{"type", "coil"}, {"coilType", std::move(*coilType)}, {"address", "Q:0.0"}});
  }
  if (auto timerType = suffixAfter("timer-")) {
    return LadderElement(Object{{"type", "timer"},
                                {"timerType", std::move(*timerType)},
                                {"instanceId", identifier("timer-", now)},
                                {"preset", 1000},
                                {"accumulated", 0}});
  }
  if (auto counterType = suffixAfter("counter-")) {
    return LadderElement(Object{{"type", "counter"},
                                {"counterType", std::move(*counterType)},
                                {"instanceId", identifier("counter-", now)},
                                {"preset", 10},
                                {"current", 0}});
  }
  // A new gate starts with an empty inputs array, so its only address is outputAddress.
  if (auto gateType = suffixAfter("gate-")) {
    return LadderElement(Object{{"type", "gate"},
                                {"gateType", std::move(*gateType)},
                                {"inputs", Array{}},
                                {"outputAddress", "Q:0.1"}});
  }
  if (auto mathOperator = suffixAfter("math-")) {
    return LadderElement(Object{{"type", "math"},
                                {"operator", std::move(*mathOperator)},
                                {"inputA", "I:0.0"},
                                {"inputB", "I:0.1"},
                                {"outputAddress", "Q:0.2"}});
  }
  // The suffix is compared after upper-casing, so "or", "Or" and "OR" all select OR. Every other
  // suffix, including an empty one or "or " with a trailing space, selects AND. The new branch
  // holds one empty path.
  if (auto logic = suffixAfter("branch-")) {
    return LadderElement(Object{{"type", "branch"},
                                {"id", identifier("branch-", now)},
                                {"logic", *logic == "OR" ? "OR" : "AND"},
                                {"paths", Array{Array{}}}});
  }
  // The identifiers from here on must match exactly; other letter case or extra characters give
  // nothing.
  if (toolId == "noop") return LadderElement(Object{{"type", "noop"}});
  if (toolId == "move") {
    return LadderElement(Object{{"type", "move"}, {"source", "I:0.0"}, {"destination", "Q:0.0"}});
  }
  if (toolId == "scale") {
    return LadderElement(Object{{"type", "scale"},
                                {"inputAddress", "I:0.0"},
                                {"destination", "Q:0.0"},
                                {"inMin", 0},
                                {"inMax", 100},
                                {"outMin", 0},
                                {"outMax", 1000}});
  }
  if (toolId == "compare") {
    return LadderElement(Object{{"type", "compare"},
                                {"op", "=="},
                                {"inputA", "I:0.0"},
                                {"inputB", "I:0.1"},
                                {"outputAddress", "Q:0.0"}});
  }
  // Only these two one-shot identifiers are accepted, so "oneshot-" and "oneshot-both" fall
  // through to nothing.
  if (toolId == "oneshot-rising" || toolId == "oneshot-falling") {
    return LadderElement(Object{{"type", "oneshot"},
                                {"address", "I:0.0"},
                                {"edgeType", toolId.ends_with("rising") ? "RISING" : "FALLING"}});
  }
  return std::nullopt;
}

}  // namespace rungwerk::model
