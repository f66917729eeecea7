#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "model/document_error.h"
#include "model/ladder_program.h"
#include "model/program_test.h"

namespace rungwerk::model {

// The program's JSON document: the program record written as one JSON value, every record an
// object with its fields in their order, absent fields omitted (see `writeJson` for the layout).
std::string writeProgramDocument(const LadderProgram& program);

// Reads a program document back (the program store keeps programs as these documents).
//
// A document that the engine could not scan or the diagram could not draw is REJECTED, with an
// error that says what and where (`rungs[2].series[0]: "type" is missing`), rather than read in a
// repaired form: repairing would silently drop or invent parts of a user's program, whereas a
// rejected document stays in the store untouched. Rejected are: text that is not JSON within the
// limits of `readJson` (size, depth, UTF-8, repeated keys, numbers beyond a double); a program,
// rung, element or condition that is not an object; a required field that is missing (`name`,
// `cycleTime`, `rungs`; a rung's `id`, `enabled`, `series`; an element's `type` and the fields
// its kind needs, such as a branch's `id`, `logic` and `paths`); and any field of a known kind
// holding a value of the wrong type (a rung's `comment` is a string; `symbols` is a list of
// objects with a string `address`, `name` and optional `description` that keeps the rules of
// model/symbol_table.h), except that null stands for a number: the writer writes a
// number that is not finite (NaN, infinity) as null, and every document it writes must read back.
// The optional `tests` key is held to the rules of `checkProgramTests` (model/program_test.h).
// Accepted and kept exactly as they are: elements whose `type`
// is none of the twelve kinds, fields that no kind defines, and the fields of other kinds.
//
// A program that was read has every structural field (`rungs`, `series`, `paths`, `type`) with the
// right type. Writing it gives back the same text for every document this writer produced.
std::variant<LadderProgram, DocumentError> readProgramDocument(std::string_view text);

// A program document read to run its tests (`rungwerk-check`): the program without its `tests`
// key, and its tests. The same document, the same faults with the same messages, and the same
// program and tests as `readProgramDocument` followed by `programTests`, but each step is
// checked and converted as it is read and never held as a value: a long test's steps are most of
// a document's values, and a fresh process pays for every page they would touch.
struct ProgramAndTests {
  LadderProgram program;
  std::vector<ProgramTest> tests;
};
std::variant<ProgramAndTests, DocumentError> readProgramAndTests(std::string_view text);

}  // namespace rungwerk::model
