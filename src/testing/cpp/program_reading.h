#pragma once

// Reading a program back in a test: a series as a list of names, a rung or series by index, and
// a table case's description as a test name.

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "model/ladder_program.h"

namespace rungwerk::testing {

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

}  // namespace rungwerk::testing
