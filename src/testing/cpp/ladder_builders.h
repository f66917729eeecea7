/*
 * Helpers that build ladder elements, rungs and programs as records of named fields, meant to be
 * nested as program(rungs of rung(id, series of elements)). Each element helper passes a "type"
 * tag and its fields to element(); variants such as no, nc, edgeContact, conditionContact, rto and
 * the reset overload of counter start from a base element and add one field with withField.
 * branch, rung and program turn nested Series and rung lists into values with toValue before
 * storing them.
 */
#pragma once

// Small builders for the ladder programs that the tests and benchmarks run. Each makes a record
// with its fields in the order the editor would set them.

#include <string>
#include <utility>
#include <vector>

#include "model/ladder_element.h"
#include "model/ladder_program.h"
#include "model/rung.h"
#include "model/value.h"

namespace rungwerk::testing {

using model::LadderElement;
using model::LadderProgram;
using model::Member;
using model::Object;
using model::Rung;
using model::Series;
using model::Value;

// Every builder goes through this: the member list becomes an Object, and that becomes the
// element.
inline LadderElement element(std::vector<Member> fields) {
  return LadderElement(Object(std::move(fields)));
}

inline LadderElement contact(const std::string& contactType, const std::string& address) {
  return element({{"type", "contact"}, {"contactType", contactType}, {"address", address}});
}
inline LadderElement no(const std::string& address) { return contact("NO", address); }
inline LadderElement nc(const std::string& address) { return contact("NC", address); }
inline LadderElement edgeContact(const std::string& contactType, const std::string& address,
                                 const std::string& edge) {
  // Adds "edgeType" after the contact's three fields. For example, edgeContact("NO", "I:2",
  // "RISING") gives a contact with edgeType "RISING".
  return contact(contactType, address).withField("edgeType", edge);
}
inline LadderElement conditionContact(const std::string& contactType, const std::string& address,
                                      const std::string& op, double value) {
  // The condition is a nested object. For example, conditionContact("NO", "N7:0", ">", 10) stores
  // condition {op: ">", value: 10} on a normally open contact.
  return contact(contactType, address).withField("condition", Object{{"op", op}, {"value", value}});
}

inline LadderElement coil(const std::string& coilType, const std::string& address) {
  return element({{"type", "coil"}, {"coilType", coilType}, {"address", address}});
}
inline LadderElement out(const std::string& address) { return coil("OUTPUT", address); }

inline LadderElement timer(const std::string& timerType, const std::string& instanceId,
                           double preset) {
  // A timer always starts with accumulated 0, whatever preset is given.
  return element({{"type", "timer"},
                  {"timerType", timerType},
                  {"instanceId", instanceId},
                  {"preset", preset},
                  {"accumulated", 0}});
}
inline LadderElement rto(const std::string& instanceId, double preset,
                         const std::string& resetAddress) {
  // A retentive timer is a plain "RTO" timer with one extra "resetAddress" field.
  return timer("RTO", instanceId, preset).withField("resetAddress", resetAddress);
}

inline LadderElement counter(const std::string& counterType, const std::string& instanceId,
                             double preset) {
  // A counter always starts with current 0.
  return element({{"type", "counter"},
                  {"counterType", counterType},
                  {"instanceId", instanceId},
                  {"preset", preset},
                  {"current", 0}});
}
// Without this overload's fourth argument, the counter has no "resetAddress" field at all.
inline LadderElement counter(const std::string& counterType, const std::string& instanceId,
                             double preset, const std::string& resetAddress) {
  return counter(counterType, instanceId, preset).withField("resetAddress", resetAddress);
}

inline LadderElement gate(const std::string& gateType, const std::vector<std::string>& inputs) {
  model::Array addresses;
  // Input addresses keep their order in the "inputs" array.
  for (const auto& input : inputs) addresses.emplace_back(input);
  // Every gate writes to the fixed address "Q:9", whatever its inputs are.
  return element({{"type", "gate"},
                  {"gateType", gateType},
                  {"inputs", Value(std::move(addresses))},
                  {"outputAddress", "Q:9"}});
}

// If no id is given, the branch gets "branch-1", so a test with several branches passes distinct
// ids.
inline LadderElement branch(const std::string& logic, const std::vector<Series>& paths,
                            const std::string& id = "branch-1") {
  model::Array values;
  // Each path is stored as its own value, in the order given.
  for (const Series& path : paths) values.push_back(path.toValue());
  return element({{"type", "branch"}, {"id", id}, {"logic", logic}, {"paths", Value(values)}});
}

inline LadderElement math(const std::string& op, const std::string& inputA,
                          const std::string& inputB, const std::string& outputAddress) {
  return element({{"type", "math"},
                  {"operator", op},
                  {"inputA", inputA},
                  {"inputB", inputB},
                  {"outputAddress", outputAddress}});
}

inline LadderElement oneShot(const std::string& edge, const std::string& address) {
  return element({{"type", "oneshot"}, {"address", address}, {"edgeType", edge}});
}

inline LadderElement move(const std::string& source, const std::string& destination) {
  return element({{"type", "move"}, {"source", source}, {"destination", destination}});
}

inline LadderElement scale(const std::string& input, const std::string& destination, double inMin,
                           double inMax, double outMin, double outMax) {
  return element({{"type", "scale"},
                  {"inputAddress", input},
                  {"destination", destination},
                  {"inMin", inMin},
                  {"inMax", inMax},
                  {"outMin", outMin},
                  {"outMax", outMax}});
}

inline LadderElement compare(const std::string& op, const std::string& inputA,
                             const std::string& inputB, const std::string& outputAddress) {
  return element({{"type", "compare"},
                  {"op", op},
                  {"inputA", inputA},
                  {"inputB", inputB},
                  {"outputAddress", outputAddress}});
}

// A noop carries only its type tag.
inline LadderElement noop() { return element({{"type", "noop"}}); }

// Adds an "id" field to a copy built from any element above.
inline LadderElement withId(const LadderElement& base, const std::string& id) {
  return base.withField("id", id);
}

// Rungs are enabled unless the caller says otherwise.
inline Rung rung(const std::string& id, const Series& series, bool enabled = true) {
  return Rung(Object{{"id", id}, {"enabled", enabled}, {"series", series.toValue()}});
}

// Every program is named "Test", and its cycle time defaults to 100.
inline LadderProgram program(const std::vector<Rung>& rungs, double cycleTime = 100) {
  return LadderProgram(Object{
      {"name", "Test"}, {"cycleTime", cycleTime}, {"rungs", model::RungList(rungs).toValue()}});
}

}  // namespace rungwerk::testing
