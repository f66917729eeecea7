#pragma once

// Small programs for the command tests: instructions named by their address so that a series
// reads as a list of names, and a check that two programs share a record by identity.

#include <cctype>
#include <string>
#include <vector>

#include "model/ladder_program.h"

namespace rungwerk::commands::testing {

inline model::LadderElement contact(std::string address) {
  return model::LadderElement(
      model::Object{{"type", "contact"}, {"contactType", "NO"}, {"address", std::move(address)}});
}

inline model::LadderElement coil(std::string address) {
  return model::LadderElement(
      model::Object{{"type", "coil"}, {"coilType", "OUTPUT"}, {"address", std::move(address)}});
}

inline model::LadderElement branch(std::string id, const std::vector<model::Series>& paths) {
  return model::LadderElement(
             model::Object{{"type", "branch"}, {"id", std::move(id)}, {"logic", "OR"}})
      .withPaths(paths);
}

inline model::Rung rung(std::string id, const model::Series& series) {
  return model::Rung(
      model::Object{{"id", std::move(id)}, {"enabled", true}, {"series", series.toValue()}});
}

inline model::LadderProgram program(const std::vector<model::Rung>& rungs) {
  return model::LadderProgram(model::Object{
      {"name", "Test"}, {"cycleTime", 100}, {"rungs", model::RungList(rungs).toValue()}});
}

// The series as names: an element's address, or a branch's id; a new element from the factory
// shows its address too ("I:0.0" for a contact, "Q:0.0" for a coil).
inline std::vector<std::string> names(const model::Series& series) {
  std::vector<std::string> result;
  for (const model::LadderElement& element : series) {
    const auto name =
        element.kind() == model::ElementKind::Branch ? element.id() : element.address();
    result.emplace_back(name.value_or("?"));
  }
  return result;
}

inline model::Rung rungAt(const model::LadderProgram& program, std::size_t index) {
  return (*program.rungs())[index];
}

inline model::Series seriesAt(const model::LadderProgram& program, std::size_t index) {
  return *rungAt(program, index).series();
}

// A table case's description as a test name.
inline std::string testName(std::string text) {
  for (char& ch : text) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return text;
}

}  // namespace rungwerk::commands::testing
