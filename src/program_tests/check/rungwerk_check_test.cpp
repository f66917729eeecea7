/*
 * Drives the rungwerk-check executable end to end through the shell, inside a temporary directory
 * per test, and compares its standard output, standard error, exit status and report file with
 * exact expected text. Each fixture test starts from a copy of a golden document holding two tests
 * and derives broken variants by replacing one exact snippet of its text. The JUnit test parses
 * the report with libxml2 and compares the attributes it collects instead of raw XML. One plain
 * test calls the argument parser directly.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "program_tests/check/check_run.h"

namespace rungwerk::program_tests {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string.
std::string fileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Only the first occurrence is replaced. If the snippet is missing, a failure is recorded and the
// text comes back unchanged so the test carries on.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct ProcessRun {
  int status = -1;
  std::string out;
  std::string err;
};

class RungwerkCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep concurrent runs and separate tests out of each other's
    // files. The directory is removed first in case an earlier run left it behind.
    dir_ = fs::temp_directory_path() /
           ("rungwerk_check_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // RUNGWERK_MODEL_TESTDATA and RUNGWERK_CHECK_EXECUTABLE are preprocessor macros defined
    // outside this file.
    golden_ = fileText(fs::path(RUNGWERK_MODEL_TESTDATA) / "seal_in_with_tests.json");
    writeFile(dir_ / "seal_in.json", golden_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the installed-to-be executable with these arguments, in the test's directory.
  // `input`, where given, is a shell command whose output is the executable's standard input.
  ProcessRun check(const std::string& args, const std::string& input = "") const {
    // The arguments reach the shell unquoted, so callers quote names that contain spaces
    // themselves, as in --test 'Start seals in'. Output goes to files so that it can be compared
    // after the process ends.
    const std::string command = "cd '" + dir_.string() + "' && " +
                                (input.empty() ? "" : input + " | ") +
                                "'" RUNGWERK_CHECK_EXECUTABLE "' " + args + " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    // A process ended by a signal reports status -1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileText(dir_ / "out.txt"),
            fileText(dir_ / "err.txt")};
  }

  fs::path dir_;
  std::string golden_;
};

TEST_F(RungwerkCheckTest, PassingTestsPrintALineEachAndASummaryAndExitZero) {
  const ProcessRun run = check("seal_in.json");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "PASS  seal_in.json: Start seals in (5 scans)\n"
            "PASS  seal_in.json: Two pulses count to done (3 scans)\n"
            "2 tests: 2 passed, 0 failed\n");
  EXPECT_EQ(run.err, "");
  // --test narrows the run to one test, and the summary switches to the singular "1 test".
  const ProcessRun one = check("seal_in.json --test 'Two pulses count to done'");
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out,
            "PASS  seal_in.json: Two pulses count to done (3 scans)\n"
            "1 test: 1 passed, 0 failed\n");
}

// A regular file is mapped; anything else is read as it comes, and reads the same.
TEST_F(RungwerkCheckTest, ADocumentFromAPipeReadsAsFromAFile) {
  // cat feeds the document through a pipe, which the command opens as /dev/stdin.
  const ProcessRun run = check("/dev/stdin --test 'Start seals in'", "cat seal_in.json");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "PASS  /dev/stdin: Start seals in (5 scans)\n"
            "1 test: 1 passed, 0 failed\n");
  // A document cut to 100 bytes must fail to parse with status 2, not pass as a shorter document.
  const ProcessRun cut = check("/dev/stdin", "head -c 100 seal_in.json");
  EXPECT_EQ(cut.status, 2);
  EXPECT_EQ(cut.err, "rungwerk-check: /dev/stdin: line 7, column 14: unterminated string\n");
}

TEST_F(RungwerkCheckTest, ABrokenRungFailsItsTestNamingTheFirstMismatch) {
  // The seal path reads another address: releasing the button drops the output.
  writeFile(dir_ / "broken.json", replaced(golden_, R"("address": "Q:0/0"
              })",
                                           R"("address": "Q:0/9"
              })"));
  // Documents run in the order given, so the intact one's passes come first. Status 1 comes from
  // the single failed test.
  const ProcessRun run = check("seal_in.json broken.json");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "PASS  seal_in.json: Start seals in (5 scans)\n"
            "PASS  seal_in.json: Two pulses count to done (3 scans)\n"
            "FAIL  broken.json: Start seals in: scan 4: Q:0/0 expected true, got false\n"
            "PASS  broken.json: Two pulses count to done (3 scans)\n"
            "4 tests: 3 passed, 1 failed\n");
}

struct BadInput {
  const char* what;
  const char* args;
  const char* message;
};

TEST_F(RungwerkCheckTest, BadInputExitsTwoAndRunsNothing) {
  // A scan of 1.5 is not a whole number, so the test list is refused while being read.
  writeFile(dir_ / "malformed.json", replaced(golden_, R"("scan": 5,
          "setInput")",
                                              R"("scan": 1.5,
          "setInput")"));
  writeFile(dir_ / "not_json.json", "{\"name\": ");
  writeFile(dir_ / "empty.json", "");
  fs::create_directory(dir_ / "folder.json");
  // I:7/7 is an address no instruction of the program uses.
  writeFile(dir_ / "unused.json",
            replaced(golden_, R"("setInput": "I:0/1")", R"("setInput": "I:7/7")"));
  const BadInput cases[] = {
      {"no document", "", "rungwerk-check: no program document given\n"},
      {"an unknown option", "seal_in.json --fast", "rungwerk-check: unknown option --fast\n"},
      {"an option without its value", "seal_in.json --test",
       "rungwerk-check: --test needs a value\n"},
      {"a file that is not there", "seal_in.json missing.json",
       "rungwerk-check: missing.json: cannot be read\n"},
      {"a directory", "folder.json", "rungwerk-check: folder.json: cannot be read\n"},
      {"an empty file", "empty.json",
       "rungwerk-check: empty.json: line 1, column 1: expected a value\n"},
      {"text that is not JSON", "not_json.json",
       "rungwerk-check: not_json.json: line 1, column 10: expected a value\n"},
      {"a malformed test", "seal_in.json malformed.json",
       "rungwerk-check: malformed.json: tests[0].steps[6]: \"scan\" is not a whole number\n"},
      {"an unknown test", "seal_in.json --test Nope",
       "rungwerk-check: no program has a test named \"Nope\"\n"},
      {"a step on an address no instruction uses", "unused.json",
       "rungwerk-check: unused.json: test \"Start seals in\": step 7 (scan 5): no instruction uses "
       "\"I:7/7\"\n"},
  };
  for (const BadInput& bad : cases) {
    // --junit goes in front of every case to show that bad input never creates the report file.
    const ProcessRun run = check("--junit report.xml " + std::string(bad.args));
    EXPECT_EQ(run.status, 2) << bad.what;
    EXPECT_EQ(run.out, "") << bad.what;  // nothing ran
    // Only the first line of standard error is compared, because argument errors are followed by
    // the usage line.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), bad.message) << bad.what;
    EXPECT_FALSE(fs::exists(dir_ / "report.xml")) << bad.what;
  }
}

// The JUnit report through a real XML parser: every attribute CI servers read.
TEST_F(RungwerkCheckTest, TheJUnitReportParsesAndCarriesEveryResult) {
  // Besides breaking the seal path, the program is renamed with <, >, & and quotes, so that XML
  // escaping has to hold up through a real parser.
  writeFile(dir_ / "broken.json",
            replaced(replaced(golden_, R"("address": "Q:0/0"
              })",
                              R"("address": "Q:0/9"
              })"),
                     R"("name": "Seal-in")", R"("name": "Seal <in> & \"out\"")"));
  const ProcessRun run = check("seal_in.json broken.json --junit report.xml");
  ASSERT_EQ(run.status, 1);
  const std::string xml = fileText(dir_ / "report.xml");
  // XML_PARSE_NONET keeps the parser off the network. The two silencing flags keep parse
  // diagnostics out of the test output, and a null document still fails the assertion below.
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "report.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  ASSERT_NE(doc, nullptr) << xml;
  // A missing attribute reads as "(absent)" so it cannot be mistaken for an empty value.
  const auto attribute = [](xmlNodePtr node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "(absent)";
    xmlFree(value);
    return text;
  };
  const auto named = [](xmlNodePtr node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           std::string_view(reinterpret_cast<const char*>(node->name)) == name;
  };
  xmlNodePtr root = xmlDocGetRootElement(doc);
  ASSERT_TRUE(named(root, "testsuites"));
  EXPECT_EQ(attribute(root, "tests"), "4");
  EXPECT_EQ(attribute(root, "failures"), "1");
  std::vector<std::string> suites;
  std::map<std::string, std::string> failures;  // "suite/case" -> failure message, "" if passed
  for (xmlNodePtr suite = root->children; suite; suite = suite->next) {
    if (!named(suite, "testsuite")) continue;
    suites.push_back(attribute(suite, "name") + " | " + attribute(suite, "file") + " | " +
                     attribute(suite, "tests") + " | " + attribute(suite, "failures"));
    for (xmlNodePtr testCase = suite->children; testCase; testCase = testCase->next) {
      if (!named(testCase, "testcase")) continue;
      EXPECT_NE(attribute(testCase, "time"), "(absent)");
      std::string message;
      for (xmlNodePtr failure = testCase->children; failure; failure = failure->next) {
        if (named(failure, "failure")) message = attribute(failure, "message");
      }
      // Cases are keyed by classname and name together, so the two documents' same-named tests
      // stay apart. The message is empty for a passed test.
      failures[attribute(testCase, "classname") + "/" + attribute(testCase, "name")] = message;
    }
  }
  xmlFreeDoc(doc);
  EXPECT_EQ(suites, (std::vector<std::string>{"Seal-in | seal_in.json | 2 | 0",
                                              "Seal <in> & \"out\" | broken.json | 2 | 1"}));
  EXPECT_EQ(failures,
            (std::map<std::string, std::string>{
                {"Seal-in/Start seals in", ""},
                {"Seal-in/Two pulses count to done", ""},
                {"Seal <in> & \"out\"/Start seals in", "scan 4: Q:0/0 expected true, got false"},
                {"Seal <in> & \"out\"/Two pulses count to done", ""},
            }));
}

// Options may come before, between or after the paths, and the paths keep their order. A second
// --test is refused.
TEST(CheckArgumentsTest, OptionsGoAnywhereAndOnlyOnce) {
  const std::vector<std::string_view> args{"--junit", "r.xml", "a.json", "--test", "t", "b.json"};
  const auto parsed = parseCheckArguments(args);
  ASSERT_TRUE(std::holds_alternative<CheckOptions>(parsed));
  const CheckOptions& options = std::get<CheckOptions>(parsed);
  EXPECT_EQ(options.programs, (std::vector<std::string>{"a.json", "b.json"}));
  EXPECT_EQ(options.test, "t");
  EXPECT_EQ(options.junit, "r.xml");
  const std::vector<std::string_view> twice{"a.json", "--test", "t", "--test", "u"};
  EXPECT_EQ(std::get<std::string>(parseCheckArguments(twice)), "--test is given twice");
}

}  // namespace
}  // namespace rungwerk::program_tests
