/*
 * Tests reading and writing program documents: byte-for-byte round trips of built-in, edited and
 * large generated programs, absent versus empty fields, unknown kinds and fields kept in place,
 * the exact message for each rejected document, null standing for numbers that are not finite, and
 * optional fields left out. `errorOf` and `readOrFail` turn a read result into a message or a
 * program, and `programWithSeries` wraps element JSON in a minimal valid program of one rung.
 */
#include "model/program_document.h"

#include <gtest/gtest.h>

#include <limits>

#include "model/builtin_programs.h"
#include "model/element_factory.h"
#include "model/generated_program.h"

namespace rungwerk::model {
namespace {

// An accepted document gives a marker text, so an expected rejection that did not happen shows as
// a message mismatch.
std::string errorOf(std::string_view text) {
  auto read = readProgramDocument(text);
  if (auto* error = std::get_if<DocumentError>(&read)) return error->message;
  return "(read without error)";
}

// Records a failure without stopping the test and returns an untitled program so the test can go
// on.
LadderProgram readOrFail(std::string_view text) {
  auto read = readProgramDocument(text);
  if (auto* error = std::get_if<DocumentError>(&read)) {
    ADD_FAILURE() << error->message;
    return createUntitledProgram(0);
  }
  return std::get<LadderProgram>(read);
}

// A program with one rung holding the given elements (JSON text of the series items).
std::string programWithSeries(std::string_view series) {
  // With "{}" as the series the result is a program whose one element sits at
  // "rungs[0].series[0]", the location the rejection cases expect.
  return R"({"name": "P", "cycleTime": 100, "rungs": [{"id": "r", "enabled": true, "series": [)" +
         std::string(series) + "]}]}";
}

TEST(ProgramDocumentTest, RoundTripsBuiltInAndEditedProgramsByteForByte) {
  const LadderProgram demo = createDemoProgram();
  const RungList rungs = *demo.rungs();
  const Series series = *rungs[0].series();
  // The edited program changes a contact's edge and type, adds integerMode, and sets cycleTime to
  // 0.1 + 0.2, whose text needs seventeen digits ("0.30000000000000004") to read back as the same
  // double.
  const LadderElement contact =
      series[0].withField("edgeType", "RISING").withField("contactType", "NC");
  const LadderProgram edited =
      demo.withRungs(rungs.replaced(0, rungs[0].withSeries(series.replaced(0, contact))))
          .withField("integerMode", true)
          .withField("cycleTime", 0.1 + 0.2);
  // Each program must read back equal to itself and write again to the identical text.
  for (const LadderProgram& program : {demo, createUntitledProgram(1765432100123), edited}) {
    const std::string text = writeProgramDocument(program);
    const LadderProgram read = readOrFail(text);
    EXPECT_EQ(read, program);
    EXPECT_EQ(writeProgramDocument(read), text);
  }
}

TEST(ProgramDocumentTest, ReadsBackTheDocumentOfTenThousandRungs) {
  const std::string text = writeProgramDocument(generatedProgram(10'000));
  // 8 << 20 is 8388608 bytes, so the document checked here is larger than 8 MiB.
  EXPECT_GT(text.size(), std::size_t{8} << 20);  // beyond what the reader once refused
  EXPECT_EQ(writeProgramDocument(readOrFail(text)), text);
}

TEST(ProgramDocumentTest, WritesAbsentAndEmptyFieldsDifferently) {
  const LadderElement timer = *elementForTool("timer-rto", 5);
  const LadderElement contact = elementForTool("contact-no", 5)->withField("edgeType", "RISING");
  const LadderProgram program =
      createUntitledProgram(5).withRungs(RungList{createEmptyRung(5).withSeries(
          Series{timer.withField("resetAddress", ""), contact.withoutField("edgeType")})});
  const std::string text = writeProgramDocument(program);
  // An empty resetAddress is written as a present empty string, while the removed edgeType leaves
  // no key at all; nothing here is non-finite, so no null appears either.
  EXPECT_NE(text.find("\"resetAddress\": \"\""), std::string::npos);
  EXPECT_EQ(text.find("edgeType"), std::string::npos);
  EXPECT_EQ(text.find("integerMode"), std::string::npos);
  EXPECT_EQ(text.find("null"), std::string::npos);
}

TEST(ProgramDocumentTest, KeepsUnknownKindsAndFieldsInTheirPlaces) {
  const std::string text = programWithSeries(
      R"({"type": "valve", "size": [1, {"x": null}], "id": "v1"},
         {"note": "first", "type": "contact", "contactType": "NO", "address": "I:0/0",
          "coilType": 7, "condition": {"op": ">", "value": 5, "units": "bar"}},
         {"type": "branch", "id": "b", "logic": "XOR", "paths": [[{"type": "mystery"}], []]})");
  const LadderProgram program = readOrFail(text);
  const Series series = *(*program.rungs())[0].series();
  // "valve" is no known kind, so it reads as Unknown and its fields, including a nested null, keep
  // their order.
  EXPECT_EQ(series[0].kind(), ElementKind::Unknown);
  EXPECT_EQ(series[0].fields().members()[1], (Member{"size", Array{1, Object{{"x", nullptr}}}}));
  EXPECT_EQ(series[1].fields().members()[0].name, "note");
  // The contact's "coilType" passes because the contact table does not list it, and the
  // condition's extra "units" is likewise kept.
  EXPECT_EQ(series[1].field("coilType")->asNumber(), 7);  // another kind's field, kept as is
  EXPECT_EQ(series[1].condition()->value, 5);
  // A branch path holding an element of unknown type, next to an empty path, is accepted.
  EXPECT_EQ((*series[2].paths())[0][0].type(), "mystery");
  EXPECT_EQ(readOrFail(writeProgramDocument(program)), program);
}

struct Rejected {
  std::string text;
  std::string_view message;
};

TEST(ProgramDocumentTest, RejectsDocumentsTheEngineCannotUseSayingWhatAndWhere) {
  // Each case pairs a document with its exact message: location, a colon, then what is wrong. The
  // "x" element with a numeric id shows that the common element rules hold for unknown types too,
  // and the last case is a syntax fault from the reader with its line and column.
  const Rejected cases[] = {
      {"[]", "program: expected an object"},
      {"{\"name\": \"P\", \"cycleTime\": 100}", "program: \"rungs\" is missing"},
      {"{\"name\": \"P\", \"cycleTime\": 100, \"rungs\": {}}", "program: \"rungs\" is not a list"},
      {"{\"cycleTime\": 100, \"rungs\": []}", "program: \"name\" is missing"},
      {"{\"name\": \"P\", \"cycleTime\": \"100\", \"rungs\": []}",
       "program: \"cycleTime\" is not a number"},
      {"{\"name\": \"P\", \"cycleTime\": 100, \"rungs\": [], \"integerMode\": 1}",
       "program: \"integerMode\" is not true or false"},
      {"{\"name\": \"P\", \"cycleTime\": 100, \"rungs\": [null]}", "rungs[0]: expected an object"},
      {"{\"name\": \"P\", \"cycleTime\": 100, \"rungs\": [{\"id\": \"r\", \"enabled\": true}]}",
       "rungs[0]: \"series\" is missing"},
      {"{\"name\": \"P\", \"cycleTime\": 100, \"rungs\": [{\"id\": \"r\", \"enabled\": \"yes\", "
       "\"series\": []}]}",
       "rungs[0]: \"enabled\" is not true or false"},
      {programWithSeries("{}"), "rungs[0].series[0]: \"type\" is missing"},
      {programWithSeries("[]"), "rungs[0].series[0]: expected an object"},
      {programWithSeries("{\"type\": 3}"), "rungs[0].series[0]: \"type\" is not a string"},
      {programWithSeries("{\"type\": \"noop\"}, {\"type\": \"x\", \"id\": 4}"),
       "rungs[0].series[1]: \"id\" is not a string"},
      {programWithSeries("{\"type\": \"noop\", \"position\": \"1\"}"),
       "rungs[0].series[0]: \"position\" is not a number"},
      {programWithSeries("{\"type\": \"contact\", \"contactType\": \"NO\"}"),
       "rungs[0].series[0]: \"address\" is missing"},
      {programWithSeries("{\"type\": \"contact\", \"contactType\": \"NO\", \"address\": 1}"),
       "rungs[0].series[0]: \"address\" is not a string"},
      {programWithSeries("{\"type\": \"contact\", \"contactType\": \"NO\", \"address\": \"a\", "
                         "\"condition\": {\"op\": \">\"}}"),
       "rungs[0].series[0].condition: \"value\" is missing"},
      {programWithSeries("{\"type\": \"coil\", \"address\": \"a\", \"value\": \"1\"}"),
       "rungs[0].series[0]: \"value\" is not true, false or a number"},
      {programWithSeries("{\"type\": \"timer\", \"instanceId\": \"t\", \"preset\": 1}"),
       "rungs[0].series[0]: \"accumulated\" is missing"},
      {programWithSeries("{\"type\": \"counter\", \"instanceId\": \"c\", \"preset\": \"10\"}"),
       "rungs[0].series[0]: \"preset\" is not a number"},
      {programWithSeries("{\"type\": \"gate\", \"gateType\": \"AND\", \"inputs\": [\"a\", 1], "
                         "\"outputAddress\": \"q\"}"),
       "rungs[0].series[0]: \"inputs\" is not a list of strings"},
      {programWithSeries("{\"type\": \"branch\", \"logic\": \"OR\", \"paths\": []}"),
       "rungs[0].series[0]: \"id\" is missing"},
      {programWithSeries("{\"type\": \"branch\", \"id\": \"b\", \"logic\": \"OR\"}"),
       "rungs[0].series[0]: \"paths\" is missing"},
      {programWithSeries("{\"type\": \"branch\", \"id\": \"b\", \"logic\": \"OR\", \"paths\": "
                         "[[], {}]}"),
       "rungs[0].series[0].paths[1]: expected a list"},
      {programWithSeries("{\"type\": \"branch\", \"id\": \"b\", \"logic\": \"OR\", \"paths\": "
                         "[[{\"type\": \"branch\", \"id\": \"c\", \"logic\": \"AND\", \"paths\": "
                         "[[], [{\"type\": \"scale\"}]]}]]}"),
       "rungs[0].series[0].paths[0][0].paths[1][0]: \"inputAddress\" is missing"},
      {programWithSeries("{\"type\": \"math\", \"operator\": \"ADD\", \"inputA\": \"a\", "
                         "\"inputB\": \"b\"}"),
       "rungs[0].series[0]: \"outputAddress\" is missing"},
      {programWithSeries("{\"type\": \"oneshot\", \"address\": \"a\"}"),
       "rungs[0].series[0]: \"edgeType\" is missing"},
      {programWithSeries("{\"type\": \"noop\", \"comment\": false}"),
       "rungs[0].series[0]: \"comment\" is not a string"},
      {"{\"name\": \"P\"", "line 1, column 13: expected ',' or '}'"},
  };
  for (const Rejected& rejected : cases) {
    EXPECT_EQ(errorOf(rejected.text), rejected.message) << rejected.text;
  }
}

TEST(ProgramDocumentTest, ReadsBackNumbersThatWereNotFiniteAsNull) {
  // A NaN preset, an infinite coil value and a cycleTime of minus infinity are all written as
  // null.
  const LadderElement timer =
      elementForTool("timer-ton", 1)->withField("preset", std::numeric_limits<double>::quiet_NaN());
  const LadderElement coil =
      elementForTool("coil-output", 1)->withField("value", std::numeric_limits<double>::infinity());
  const LadderProgram program =
      createUntitledProgram(1)
          .withField("cycleTime", -std::numeric_limits<double>::infinity())
          .withRungs(RungList{createEmptyRung(1).withSeries(Series{timer, coil})});
  const std::string text = writeProgramDocument(program);
  EXPECT_NE(text.find("\"preset\": null"), std::string::npos);
  const LadderProgram read = readOrFail(text);
  // null reads back as no number through the typed accessors, but the field stays and holds null,
  // so writing again gives the same text.
  EXPECT_EQ(read.cycleTime(), std::nullopt);
  const Series series = *(*read.rungs())[0].series();
  EXPECT_EQ(series[0].preset(), std::nullopt);
  EXPECT_TRUE(series[0].field("preset")->isNull());
  EXPECT_EQ(series[1].value(), std::nullopt);
  EXPECT_EQ(writeProgramDocument(read), text);
}

TEST(ProgramDocumentTest, AcceptsOptionalFieldsBeingAbsent) {
  // A coil without coilType or value, a timer without timerType or resetAddress, a counter without
  // current and a noop without comment are all accepted.
  const LadderProgram program = readOrFail(programWithSeries(
      R"({"type": "coil", "address": "Q"},
         {"type": "timer", "instanceId": "t", "preset": 1, "accumulated": 0},
         {"type": "counter", "instanceId": "c", "preset": 1},
         {"type": "noop"})"));
  EXPECT_EQ((*(*program.rungs())[0].series()).size(), 4u);
}

}  // namespace
}  // namespace rungwerk::model
