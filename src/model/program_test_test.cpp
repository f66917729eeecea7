/*
 * Tests the `tests` key of program documents from end to end. The cases cover golden documents
 * written back unchanged, where the key is placed and when it is removed, the exact message for
 * each refused shape, every action being accepted, and agreement between the whole-document reader
 * `readProgramDocument` and the streaming reader `readProgramAndTests`. Helpers wrap a `tests`
 * value in a minimal program and turn either reader's result into a message string, so each case
 * compares plain text. Each malformed case runs through both readers with one expected message.
 */
#include "model/program_test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "model/builtin_programs.h"
#include "model/program_document.h"
#include "testing/cpp/program_reading.h"

namespace rungwerk::model {
namespace {

std::string goldenText(const std::string& name) {
  // Opened in binary so the text compares byte for byte with the writer's output;
  // `RUNGWERK_MODEL_TESTDATA` names the folder holding the golden documents.
  std::ifstream file(std::string(RUNGWERK_MODEL_TESTDATA) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A program of one empty rung with the given text as the value of its `tests` key.
std::string programWithTests(std::string_view tests) {
  // The rungs list is empty, so any fault comes from the `tests` value; for example
  // `programWithTests("[]")` ends in `"tests": []}`.
  return R"({"name": "P", "cycleTime": 100, "rungs": [], "tests": )" + std::string(tests) + "}";
}

std::string errorOf(std::string_view text) {
  auto read = readProgramDocument(text);
  if (auto* error = std::get_if<DocumentError>(&read)) return error->message;
  // A fixed text in place of a message makes a read that succeeds fail the comparison with a
  // readable value.
  return "(read without error)";
}

// The fault as the check command's reader, which takes the steps as they come, says it.
std::string streamedErrorOf(std::string_view text) {
  auto read = readProgramAndTests(text);
  if (auto* error = std::get_if<DocumentError>(&read)) return error->message;
  return "(read without error)";
}

TEST(ProgramTestDocumentTest, GoldenDocumentWithTestsReadsAndWritesBackByteForByte) {
  const std::string text = goldenText("seal_in_with_tests.json");
  auto read = readProgramDocument(text);
  // On a failed read, the reader's message is printed with the failure.
  ASSERT_TRUE(std::holds_alternative<LadderProgram>(read)) << std::get<DocumentError>(read).message;
  const LadderProgram program = std::get<LadderProgram>(read);
  // Writing the program as read reproduces the file, so the `tests` key keeps its place and
  // layout.
  EXPECT_EQ(writeProgramDocument(program), text);

  const std::vector<ProgramTest> tests = programTests(program);
  ASSERT_EQ(tests.size(), 2u);
  EXPECT_EQ(tests[0].name, "Start seals in");
  ASSERT_EQ(tests[0].steps.size(), 8u);
  // Step 0 is a set at scan 1; step 5 expects 300 milliseconds accumulated at scan 4.
  EXPECT_EQ(tests[0].steps[0], (TestStep{1, StepAction::SetInput, "I:0/0", DataValue(true)}));
  EXPECT_EQ(tests[0].steps[5],
            (TestStep{4, StepAction::ExpectTimerAccumulated, "T4:0", DataValue(300.0)}));
  EXPECT_EQ(tests[1].steps[4],
            (TestStep{3, StepAction::ExpectCounterDone, "C5:0", DataValue(true)}));

  // Written again from the records, the key is the same text in the same place.
  EXPECT_EQ(writeProgramDocument(withProgramTests(program, tests)), text);
}

TEST(ProgramTestDocumentTest, ProgramsWithoutTestsKeepTheirDocuments) {
  // Neither document has a `tests` key, and writing with no tests must not add one.
  for (const std::string name : {"branch_demo.json", "untitled_program.json"}) {
    const std::string text = goldenText(name);
    auto read = readProgramDocument(text);
    ASSERT_TRUE(std::holds_alternative<LadderProgram>(read)) << name;
    const LadderProgram program = std::get<LadderProgram>(read);
    EXPECT_TRUE(programTests(program).empty());
    EXPECT_EQ(writeProgramDocument(withProgramTests(program, {})), text) << name;
  }
}

TEST(ProgramTestDocumentTest, TestsGoAfterTheProgramsKeysAndLeaveWithTheLastTest) {
  const LadderProgram demo = createDemoProgram();
  // Scan 0 is allowed for an expectation, because it is checked right after the load.
  const ProgramTest test{"t", {{0, StepAction::ExpectOutput, "Q:0/0", DataValue(false)}}};
  const LadderProgram withTests = withProgramTests(demo, {test});
  // The new key comes after all of the demo's own keys and adds exactly one field.
  ASSERT_EQ(withTests.fields().members().back().name, "tests");
  EXPECT_EQ(withTests.fields().size(), demo.fields().size() + 1);
  EXPECT_EQ(programTests(withTests), std::vector<ProgramTest>{test});
  // Replacing the tests keeps the key where it is; removing every test removes the key.
  const LadderProgram renamed =
      withProgramTests(withTests.withField("integerMode", true), {{"u", {}}});
  EXPECT_EQ(renamed.fields().members()[demo.fields().size()].name, "tests");
  // Removing every test gives the same written document as the demo that never had tests.
  EXPECT_EQ(writeProgramDocument(withProgramTests(withTests, {})), writeProgramDocument(demo));
}

struct BadTests {
  const char* what;
  const char* tests;
  const char* message;
};

TEST(ProgramTestDocumentTest, RefusesMalformedTestsWithThePathOfTheFault) {
  // Each case holds a label, the `tests` text and the exact expected message. The cases follow the
  // order of the checks, from the list itself down to a step's `value`.
  const BadTests cases[] = {
      {"not a list", R"({})", "tests: expected a list of tests"},
      {"a test not an object", R"([1])", "tests[0]: expected an object"},
      {"unknown key on a test", R"([{"name": "a", "steps": [], "skip": true}])",
       "tests[0]: \"skip\" is not a key of a test"},
      {"missing name", R"([{"steps": []}])", "tests[0]: \"name\" is missing"},
      {"name not a string", R"([{"name": 3, "steps": []}])", "tests[0]: \"name\" is not a string"},
      {"empty name", R"([{"name": "", "steps": []}])", "tests[0]: \"name\" is empty"},
      {"repeated name", R"([{"name": "a", "steps": []}, {"name": "a", "steps": []}])",
       "tests[1]: \"name\" \"a\" is taken by an earlier test"},
      {"missing steps", R"([{"name": "a"}])", "tests[0]: \"steps\" is missing"},
      {"steps not a list", R"([{"name": "a", "steps": {}}])", "tests[0]: \"steps\" is not a list"},
      {"unknown key on a step",
       R"([{"name": "a", "steps": [{"scan": 1, "setInput": "I", "value": true, "at": 2}]}])",
       "tests[0].steps[0]: \"at\" is not a key of a step"},
      {"two actions",
       R"([{"name": "a", "steps": [{"scan": 1, "setInput": "I", "expectOutput": "Q", "value": true}]}])",
       "tests[0].steps[0]: \"expectOutput\" is a second action after \"setInput\""},
      {"no action", R"([{"name": "a", "steps": [{"scan": 1, "value": true}]}])",
       "tests[0].steps[0]: the step has no action such as \"setInput\""},
      {"missing scan", R"([{"name": "a", "steps": [{"setInput": "I", "value": true}]}])",
       "tests[0].steps[0]: \"scan\" is missing"},
      {"scan a string",
       R"([{"name": "a", "steps": [{"scan": "1", "setInput": "I", "value": true}]}])",
       "tests[0].steps[0]: \"scan\" is not a number"},
      {"negative scan",
       R"([{"name": "a", "steps": [{"scan": -1, "expectOutput": "Q", "value": true}]}])",
       "tests[0].steps[0]: \"scan\" is negative"},
      {"fractional scan",
       R"([{"name": "a", "steps": [{"scan": 1.5, "expectOutput": "Q", "value": true}]}])",
       "tests[0].steps[0]: \"scan\" is not a whole number"},
      {"scan beyond the bound",
       R"([{"name": "a", "steps": [{"scan": 1e12, "expectOutput": "Q", "value": true}]}])",
       "tests[0].steps[0]: \"scan\" is beyond 100000000"},
      {"set at scan 0",
       R"([{"name": "a", "steps": [{"scan": 0, "setInput": "I", "value": true}]}])",
       "tests[0].steps[0]: a set needs \"scan\" 1 or later (it is applied before that scan)"},
      {"steps out of order",
       R"([{"name": "a", "steps": [{"scan": 3, "expectOutput": "Q", "value": true},
                                    {"scan": 2, "setInput": "I", "value": true}]}])",
       "tests[0].steps[1]: \"scan\" is below the scan of the step before it"},
      {"address not a string",
       R"([{"name": "a", "steps": [{"scan": 1, "setInput": 7, "value": true}]}])",
       "tests[0].steps[0]: \"setInput\" is not a string"},
      {"missing value", R"([{"name": "a", "steps": [{"scan": 1, "setInput": "I"}]}])",
       "tests[0].steps[0]: \"value\" is missing"},
      {"a string for a data table",
       R"([{"name": "a", "steps": [{"scan": 1, "setMemory": "N7:0", "value": "5"}]}])",
       "tests[0].steps[0]: \"value\" is not true, false or a number (\"setMemory\" cannot hold "
       "it)"},
      {"a number for a done bit",
       R"([{"name": "a", "steps": [{"scan": 1, "expectTimerDone": "T4:0", "value": 1}]}])",
       "tests[0].steps[0]: \"value\" is not true or false (\"expectTimerDone\" cannot hold it)"},
      {"a boolean for a count",
       R"([{"name": "a", "steps": [{"scan": 1, "expectCounterCount": "C5:0", "value": true}]}])",
       "tests[0].steps[0]: \"value\" is not a number (\"expectCounterCount\" cannot hold it)"},
      {"null for an accumulated time",
       R"([{"name": "a", "steps": [{"scan": 1, "expectTimerAccumulated": "T4:0", "value": null}]}])",
       "tests[0].steps[0]: \"value\" is not a number (\"expectTimerAccumulated\" cannot hold it)"},
  };
  for (const BadTests& bad : cases) {
    // Both readers must give the same message for every case.
    EXPECT_EQ(errorOf(programWithTests(bad.tests)), bad.message) << bad.what;
    EXPECT_EQ(streamedErrorOf(programWithTests(bad.tests)), bad.message) << bad.what;
  }
}

TEST(ProgramTestDocumentTest, AcceptsEveryActionAndTestsWithoutSteps) {
  std::string steps;
  for (const StepAction action : kStepActions) {
    // Numeric shapes get 1 and the others get true, since true fits both Boolean and
    // BooleanOrNumber.
    const char* value = valueShapeOf(action) == ValueShape::Number ? "1" : "true";
    if (!steps.empty()) steps += ", ";
    steps +=
        R"({"scan": 1, ")" + std::string(actionKey(action)) + R"(": "A", "value": )" + value + "}";
  }
  // The second test, with an empty list of steps, shows that a test without steps is accepted.
  const std::string text = programWithTests(R"([{"name": "every", "steps": [)" + steps +
                                            R"(]}, {"name": "empty", "steps": []}])");
  auto read = readProgramDocument(text);
  ASSERT_TRUE(std::holds_alternative<LadderProgram>(read)) << std::get<DocumentError>(read).message;
  const std::vector<ProgramTest> tests = programTests(std::get<LadderProgram>(read));
  ASSERT_EQ(tests.size(), 2u);
  ASSERT_EQ(tests[0].steps.size(), std::size(kStepActions));
  for (std::size_t index = 0; index < tests[0].steps.size(); ++index) {
    // Steps come back in document order, one for each action.
    EXPECT_EQ(tests[0].steps[index].action, kStepActions[index]);
  }
  EXPECT_TRUE(tests[1].steps.empty());
}

// The check command reads a document taking each step as it is read; the editor reads the whole
// document and then its tests. Both must see the same program, the same tests and the same first
// fault, wherever in the document the fault and the tests stand.
TEST(ProgramTestDocumentTest, ReadingStepsAsTheyComeAgreesWithReadingTheWholeDocument) {
  const std::string step = R"({"scan": 1, "setInput": "I:0/0", "value": true})";
  // `badStep` lacks `value`, so it fails only at the last check of a step.
  const std::string badStep = R"({"scan": 1, "setInput": "I:0/0"})";
  // The rung's series element has its own "steps" key, which `stepsPath` must not match.
  const std::string rung =
      R"({"id": "r", "enabled": true, "series": [{"type": "x", "steps": [1, 2]}]})";
  // Index 2 reads cleanly, and index 3 fails at a step. Indexes 4 to 10 each hold a fault that
  // must be reported ahead of, or in place of, a bad step.
  const std::string documents[] = {
      goldenText("seal_in_with_tests.json"),
      goldenText("branch_demo.json"),
      // Keys in an order of their own, tests before the rungs, an element with a list of its own
      // named "steps", and a test without steps.
      R"({"tests": [{"steps": [{"value": 2.5, "setMemory": "N7:0", "scan": 1}, )" + step +
          R"(], "name": "b"}, {"name": "c", "steps": []}], "name": "P", "cycleTime": 10, )"
          R"("rungs": [)" +
          rung + "]}",
      // A bad step, and a fault that precedes it: a later syntax error, a bad rung after the
      // tests, an unknown key of its test after the steps, the first test's own bad step.
      programWithTests("[{\"name\": \"a\", \"steps\": [" + badStep + "]}]"),
      programWithTests("[{\"name\": \"a\", \"steps\": [" + badStep + "]}], \"x\": }"),
      R"({"tests": [{"name": "a", "steps": [)" + badStep +
          R"(]}], "name": "P", "cycleTime": 1, "rungs": [{"id": "r", "series": []}]})",
      programWithTests("[{\"name\": \"a\", \"steps\": [" + badStep + "], \"skip\": 1}]"),
      programWithTests("[{\"name\": \"a\", \"steps\": [" + step + ", " + badStep +
                       "]}, {\"steps\": [" + badStep + "]}]"),
      programWithTests("[{\"name\": \"a\", \"steps\": [" + step + "]}, {\"steps\": [" + badStep +
                       "]}]"),
      programWithTests("[{\"name\": \"a\", \"steps\": [" + step +
                       "]}, {\"name\": \"a\", "
                       "\"steps\": [" +
                       badStep + "]}]"),
      programWithTests("[{\"name\": \"a\", \"steps\": [" + step + "], \"steps\": []}]"),
  };
  for (const std::string& text : documents) {
    auto whole = readProgramDocument(text);
    auto streamed = readProgramAndTests(text);
    // Both readers must end the same way: both fail or both succeed.
    ASSERT_EQ(whole.index(), streamed.index()) << text;
    if (auto* error = std::get_if<DocumentError>(&whole)) {
      EXPECT_EQ(std::get<DocumentError>(streamed).message, error->message) << text;
      continue;
    }
    const LadderProgram& program = std::get<LadderProgram>(whole);
    const ProgramAndTests& read = std::get<ProgramAndTests>(streamed);
    // Tests taken step by step must equal those read from the finished document.
    EXPECT_EQ(read.tests, programTests(program)) << text;
    // The streamed program carries no `tests` key; its tests come separately.
    EXPECT_EQ(read.program, program.withoutField("tests")) << text;
    EXPECT_FALSE(read.program.has("tests"));
  }
  // The cases above reach each branch: some read, some fail at the step, some before it.
  EXPECT_EQ(streamedErrorOf(documents[3]), "tests[0].steps[0]: \"value\" is missing");
  EXPECT_EQ(streamedErrorOf(documents[2]), "(read without error)");
  // The keys of the step in an unusual order still give the set of 2.5 at scan 1.
  EXPECT_EQ(std::get<ProgramAndTests>(readProgramAndTests(documents[2])).tests[0].steps[0],
            (TestStep{1, StepAction::SetMemory, "N7:0", DataValue(2.5)}));
  // The syntax error after the tests is reported instead of the step fault, with its location in
  // the one-line document.
  EXPECT_NE(streamedErrorOf(documents[4]).find("line 1"), std::string::npos);
  // The rung fault is reported even though the tests with a bad step come first in the document.
  EXPECT_EQ(streamedErrorOf(documents[5]), "rungs[0]: \"enabled\" is missing");
  // The unknown key after the steps is a head fault, so it comes before the fault of the step
  // inside.
  EXPECT_EQ(streamedErrorOf(documents[6]), "tests[0]: \"skip\" is not a key of a test");
  // The first test's second step fails before the second test is looked at.
  EXPECT_EQ(streamedErrorOf(documents[7]), "tests[0].steps[1]: \"value\" is missing");
  // The second test's missing name comes before the bad step inside it.
  EXPECT_EQ(streamedErrorOf(documents[8]), "tests[1]: \"name\" is missing");
  // The repeated name is a head fault of the second test, so it comes before that test's bad step.
  EXPECT_EQ(streamedErrorOf(documents[9]), "tests[1]: \"name\" \"a\" is taken by an earlier test");
  // A test with two `steps` keys is refused by the reader, whose message says the key appears
  // twice.
  EXPECT_NE(streamedErrorOf(documents[10]).find("appears twice"), std::string::npos);
}

}  // namespace
}  // namespace rungwerk::model
