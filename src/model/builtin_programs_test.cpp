/*
 * Checks the built-in programs against stored documents byte for byte, checks the shape of an
 * empty rung, and checks that two demo programs are equal in content yet share no record. collect
 * and recordsOf gather every record of a program in pre-order (the program, each rung, then each
 * rung's elements at every depth) so that each pair can be tested for identity.
 */
#include "model/builtin_programs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "model/program_document.h"

namespace rungwerk::model {
namespace {

std::string golden(std::string_view name) {
  // RUNGWERK_MODEL_TESTDATA is a preprocessor-given folder; binary mode keeps the file's bytes,
  // line endings included, as stored.
  std::ifstream file(std::string(RUNGWERK_MODEL_TESTDATA) + "/" + std::string(name),
                     std::ios::binary);
  // A missing file fails here but still yields empty text, so the comparison that follows fails
  // too.
  EXPECT_TRUE(file) << name;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(BuiltinProgramsTest, DemoProgramMatchesItsDocumentByteForByte) {
  EXPECT_EQ(writeProgramDocument(createDemoProgram()), golden("branch_demo.json"));
}

TEST(BuiltinProgramsTest, UntitledProgramMatchesItsDocumentByteForByte) {
  // The fixed clock makes the rung id, and so the written document, the same on every run.
  EXPECT_EQ(writeProgramDocument(createUntitledProgram(1765432100123)),
            golden("untitled_program.json"));
}

TEST(BuiltinProgramsTest, EmptyRungIsEnabledWithAnEmptySeries) {
  const Rung rung = createEmptyRung(7);
  EXPECT_EQ(rung.id(), "rung-7");
  EXPECT_EQ(rung.enabled(), true);
  ASSERT_TRUE(rung.series());
  EXPECT_TRUE(rung.series()->empty());
}

// Every record of a tree, in pre-order.
void collect(const Series& series, std::vector<Record>& records) {
  for (const LadderElement& element : series) {
    records.push_back(element);
    if (const auto paths = element.paths()) {
      for (const Series& path : *paths) collect(path, records);
    }
  }
}

std::vector<Record> recordsOf(const LadderProgram& program) {
  std::vector<Record> records{program};
  const RungList rungs = *program.rungs();
  for (const Rung& rung : rungs) {
    records.push_back(rung);
    collect(*rung.series(), records);
  }
  return records;
}

TEST(BuiltinProgramsTest, EachCallReturnsEqualProgramsThatShareNoRecord) {
  const LadderProgram first = createDemoProgram();
  const LadderProgram second = createDemoProgram();
  EXPECT_EQ(first, second);
  const std::vector<Record> firstRecords = recordsOf(first);
  const std::vector<Record> secondRecords = recordsOf(second);
  ASSERT_EQ(firstRecords.size(), secondRecords.size());
  // The 23 elements split per rung as 2, 9, 5 and 7, counting each branch and every member of its
  // paths.
  EXPECT_EQ(firstRecords.size(), 1u + 4u + 23u);  // program, rungs, elements at every depth
  for (const Record& record : firstRecords) {
    // Each pair across the two programs is checked, so even equal leaf contacts must be distinct
    // records.
    for (const Record& other : secondRecords) EXPECT_FALSE(record.sameAs(other));
  }
  // The same clock value still yields two separate records.
  EXPECT_FALSE(createUntitledProgram(1).sameAs(createUntitledProgram(1)));
}

}  // namespace
}  // namespace rungwerk::model
