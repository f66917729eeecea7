// The program's tests for the page: the tests of the held program, recording one by hand, and
// running them all. The page reads and hands over JSON text; the rules (what a test is, how a
// recording lands on the scan timeline, how a run decides) are the core's, the same code that
// `rungwerk-check` runs.
#include <emscripten/bind.h>

#include <optional>
#include <string>

#include "bindings/engine_session.h"
#include "bindings/session_trace.h"
#include "bindings/trace_reads.h"
#include "model/json_reader.h"
#include "model/json_writer.h"
#include "model/program_test.h"
#include "program_tests/program_test_runner.h"
#include "program_tests/test_recorder.h"
#include "program_tests/test_trace.h"

namespace rungwerk::bindings {

namespace {

std::string compact(const model::Value& value) {
  return model::writeJson(value, model::JsonLayout::Compact);
}

model::Value outcomeValue(const model::ProgramTest& test,
                          const program_tests::TestOutcome& outcome) {
  using program_tests::Verdict;
  const char* verdict = outcome.verdict == Verdict::Passed   ? "passed"
                        : outcome.verdict == Verdict::Failed ? "failed"
                                                             : "invalid";
  std::vector<model::Member> members{
      {"name", test.name}, {"verdict", verdict}, {"scans", outcome.scans}};
  if (const auto& mismatch = outcome.mismatch) {
    members.push_back(
        {"mismatch", model::Object{{"scan", mismatch->scan},
                                   {"action", std::string(model::actionKey(mismatch->action))},
                                   {"address", mismatch->address},
                                   {"expected", program_tests::describeValue(mismatch->expected)},
                                   {"got", program_tests::describeValue(mismatch->got)},
                                   {"text", program_tests::describeMismatch(*mismatch)}}});
  }
  if (!outcome.problem.empty()) members.push_back({"problem", outcome.problem});
  return model::Object(std::move(members));
}

}  // namespace

// One per engine session: the page makes it beside the session and deletes it first.
class ProgramTestsSession {
 public:
  explicit ProgramTestsSession(EngineSession& session) : session_(session) {}

  // The held program's tests as the value of its `tests` key, compact ("[]" when none).
  std::string testsText() const {
    const auto& program = session_.engine().getProgram();
    if (!program) return "[]";
    return compact(model::testsValue(model::programTests(*program)));
  }

  // Replaces the tests (renamed, deleted, steps edited) through the edit history under
  // `action`; "" when done, else why the text is not a list of tests (nothing changes then).
  std::string setTests(const std::string& action, const std::string& text) {
    const auto& program = session_.engine().getProgram();
    if (!program) return "there is no program";
    auto parsed = model::readJson(text);
    if (auto* error = std::get_if<model::DocumentError>(&parsed)) return error->message;
    const model::Value& tests = std::get<model::Value>(parsed);
    if (auto error = model::checkProgramTests(tests, "tests")) return error->message;
    const auto read = model::programTests(program->withField("tests", tests));
    session_.applyEdit(action, model::withProgramTests(*program, read));
    return "";
  }

  // --- recording ---
  // Starts from a fresh load of the held program (the run stops, the tables empty).
  void startRecording() {
    session_.reloadProgram();
    recorder_.emplace(session_.engine().getState().cycle());
    recordedProgram_ = session_.engine().getProgram();
  }
  bool isRecording() const { return recorder_.has_value(); }
  // The page set this input or memory cell (toggled, typed, Space): the value it now holds.
  void noteInput(const std::string& address) {
    if (!recorder_) return;
    const auto& engine = session_.engine();
    recorder_->noteSet(model::StepAction::SetInput, address, engine.getInput(address),
                       engine.getState().cycle());
  }
  void noteMemory(const std::string& address) {
    if (!recorder_) return;
    const auto& engine = session_.engine();
    recorder_->noteSet(model::StepAction::SetMemory, address, engine.getMemory(address),
                       engine.getState().cycle());
  }
  // Expectations of the current values: of the addresses given (a JSON list of strings), else of
  // the trace's signals where the trace has any but inputs, else of every output.
  std::string expectNow(const std::string& addressesText) {
    if (!recorder_) return "not recording";
    std::vector<std::string> addresses;
    auto parsed = model::readJson(addressesText);
    if (auto* error = std::get_if<model::DocumentError>(&parsed)) return error->message;
    if (const model::Array* items = std::get<model::Value>(parsed).asArray()) {
      for (const model::Value& item : *items) {
        if (const auto address = item.asString()) addresses.emplace_back(*address);
      }
    }
    if (addresses.empty() &&
        recorder_->expectSignals(session_.engine(), session_.trace().recorder.signals()) > 0) {
      return "";
    }
    recorder_->expectNow(session_.engine(), addresses);
    return "";
  }
  // The steps so far, as a test's `steps` value.
  std::string recordedStepsText() const {
    if (!recorder_) return "[]";
    const model::Value tests = model::testsValue({recorder_->finish("recording")});
    return compact(*tests.asArray()->front().asObject()->find("steps"));
  }
  // Scans run since the recording started.
  double recordedScans() const {
    return recorder_
               ? static_cast<double>(recorder_->scansSince(session_.engine().getState().cycle()))
               : 0;
  }
  // Ends the recording and keeps the test under `name`, through the edit history; "" when kept,
  // else why not (the recording goes on then, so nothing is lost).
  std::string stopRecording(const std::string& name) {
    if (!recorder_) return "not recording";
    const auto& program = session_.engine().getProgram();
    if (!program) return "there is no program";
    if (!recordedProgram_ || !recordedProgram_->sameAs(*program)) {
      // The steps were taken against another program, on a timeline the reload broke.
      recorder_.reset();
      return "the program changed while recording: record the test again";
    }
    if (name.empty()) return "a test needs a name";
    std::vector<model::ProgramTest> tests = model::programTests(*program);
    for (const model::ProgramTest& test : tests) {
      if (test.name == name) return "a test named \"" + name + "\" exists";
    }
    tests.push_back(recorder_->finish(name));
    recorder_.reset();
    session_.applyEdit("Record Test", model::withProgramTests(*program, tests));
    return "";
  }
  void cancelRecording() { recorder_.reset(); }

  // --- running ---
  // Every test of the held program, each from a fresh load in an engine of its own, so the
  // program on screen and its tables are left as they are. A JSON list of outcomes.
  std::string runTests() const {
    const auto& program = session_.engine().getProgram();
    model::Array outcomes;
    if (program) {
      for (const model::ProgramTest& test : model::programTests(*program)) {
        outcomes.push_back(outcomeValue(test, program_tests::runProgramTest(*program, test)));
      }
    }
    return compact(model::Value(std::move(outcomes)));
  }

  // Runs the test named `name` again, recording the live trace's signals after every scan (and
  // the point of its first mismatch), into the test trace the page reads with `testTrace...`.
  // Its outcome as `runTests` gives it, or "" when the program has no such test.
  std::string traceTest(const std::string& name) {
    const auto& program = session_.engine().getProgram();
    if (!program) return "";
    for (const model::ProgramTest& test : model::programTests(*program)) {
      if (test.name != name) continue;
      program_tests::TracedRun run =
          program_tests::traceProgramTest(*program, test, session_.trace().recorder.signals());
      testTrace_.recorder = std::move(run.trace);
      return compact(outcomeValue(test, run.outcome));
    }
    return "";
  }
  SessionTrace& testTrace() { return testTrace_; }

 private:
  EngineSession& session_;
  std::optional<program_tests::TestRecorder> recorder_;
  std::optional<model::LadderProgram> recordedProgram_;
  // The last test run traced for the chart; read-only for the page.
  SessionTrace testTrace_;
};

namespace {

emscripten::val testTraceInfo(ProgramTestsSession& tests) {
  return readTraceInfo(tests.testTrace());
}
emscripten::val testTraceSignals(ProgramTestsSession& tests) {
  return readTraceSignals(tests.testTrace());
}
emscripten::val testTraceWindow(ProgramTestsSession& tests, double from, double count,
                                double step) {
  return readTraceWindow(tests.testTrace(), from, count, step);
}

}  // namespace

}  // namespace rungwerk::bindings

EMSCRIPTEN_BINDINGS(rungwerk_program_tests) {
  using rungwerk::bindings::ProgramTestsSession;
  emscripten::class_<ProgramTestsSession>("ProgramTestsSession")
      .constructor<rungwerk::bindings::EngineSession&>()
      .function("testsText", &ProgramTestsSession::testsText)
      .function("setTests", &ProgramTestsSession::setTests)
      .function("startRecording", &ProgramTestsSession::startRecording)
      .function("isRecording", &ProgramTestsSession::isRecording)
      .function("noteInput", &ProgramTestsSession::noteInput)
      .function("noteMemory", &ProgramTestsSession::noteMemory)
      .function("expectNow", &ProgramTestsSession::expectNow)
      .function("recordedStepsText", &ProgramTestsSession::recordedStepsText)
      .function("recordedScans", &ProgramTestsSession::recordedScans)
      .function("stopRecording", &ProgramTestsSession::stopRecording)
      .function("cancelRecording", &ProgramTestsSession::cancelRecording)
      .function("runTests", &ProgramTestsSession::runTests)
      .function("traceTest", &ProgramTestsSession::traceTest);
  emscripten::function("testTraceInfo", &rungwerk::bindings::testTraceInfo);
  emscripten::function("testTraceSignals", &rungwerk::bindings::testTraceSignals);
  emscripten::function("testTraceWindow", &rungwerk::bindings::testTraceWindow);
}
