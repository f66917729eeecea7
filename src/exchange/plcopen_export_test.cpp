// Each instruction kind both ways: what the export draws for it, and what another tool's file
// holding only that drawing (no Rungwerk data) imports as.
#include "exchange/plcopen_export.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <variant>

#include "exchange/plcopen_import.h"
#include "exchange/standard_form.h"
#include "exchange/xml_text.h"
#include "exchange/xml_writer.h"
#include "model/json_reader.h"
#include "model/json_writer.h"

namespace rungwerk::exchange {
namespace {

using model::Value;

// Builds one ladder element from its JSON text; std::get throws if readJson's result holds
// anything but a Value, so a malformed case fails the test instead of going on with an empty
// element.
model::LadderElement element(const std::string& json) {
  auto read = model::readJson(json);
  return model::LadderElement(std::get<Value>(read).sharedObject());
}

// Wraps the single element in the smallest program to export: one enabled rung "r" whose series
// holds only that element, in a program named "Kinds" with a cycle time of 100.
model::LadderProgram programOf(const model::LadderElement& only) {
  const model::Rung rung(
      model::Object{{"id", "r"}, {"enabled", true}, {"series", model::Series{only}.toValue()}});
  // The name "Kinds" is the same one the round trip later hands to importPlcopen.
  return model::LadderProgram(model::Object{
      {"name", "Kinds"}, {"cycleTime", 100}, {"rungs", model::RungList{rung}.toValue()}});
}

// The exported document as a tree, as another tool reads it.
XmlElement projectOf(const PlcopenExport& exported) {
  // When the text does not parse, the variant holds the error message; the EXPECT prints it and an
  // empty element is returned in place of the project.
  auto tree = parseXmlText(exported.text);
  EXPECT_TRUE(std::holds_alternative<XmlDocument>(tree)) << std::get<std::string>(tree);
  return std::holds_alternative<XmlDocument>(tree) ? treeOf(std::get<XmlDocument>(tree).root())
                                                   : XmlElement{};
}

// The LD body's objects.
const XmlElement& body(const XmlElement& project) {
  // Follows types/pous/pou/body/LD, where the export puts its single program POU's body; each step
  // is dereferenced directly, so the document must have exactly that shape.
  return *project.child("types")->child("pous")->child("pou")->child("body")->child("LD");
}

// The tree without any addData: what a tool that drops foreign data keeps.
void stripAddData(XmlElement& element) {
  // Children named addData are removed before recursing, so the recursion visits only what is
  // kept; called on the project root it clears addData at every depth.
  std::erase_if(element.children, [](const XmlElement& child) { return child.name == "addData"; });
  for (XmlElement& child : element.children) stripAddData(child);
}

// A one-line description of the drawing: each object's tag with its telling attributes, and each
// block's pins with what feeds them.
std::string drawing(const XmlElement& ld) {
  // Builds the text by appending objects in document order, so the expected strings also pin down
  // the order the export writes them in.
  std::string out;
  for (const XmlElement& object : ld.children) {
    // Rails are skipped because every rung has them and they tell nothing about the kind.
    if (object.name == "leftPowerRail" || object.name == "rightPowerRail") continue;
    // A space separates objects; none goes before the first, and an LD body with only rails gives
    // "", as the no-op case expects.
    out += out.empty() ? "" : " ";
    // Variables show only their expression, such as inVariable(T#500ms) for a 500 timer preset or
    // inVariable(FALSE) for an unwired counter pin.
    if (object.name == "inVariable" || object.name == "outVariable") {
      out += object.name + "(" + object.child("expression")->text + ")";
      continue;
    }
    out += object.name;
    // Only attributes that are present are added, always in this order, so an NC falling-edge
    // contact reads "contact:true:falling" and a plain NO contact just "contact".
    for (const char* attribute : {"typeName", "negated", "edge", "storage"}) {
      if (const auto value = object.attribute(attribute)) out += ":" + std::string(*value);
    }
    // A contact's or coil's variable name follows in parentheses, as in contact(I_0_0).
    if (const XmlElement* variable = object.child("variable")) out += "(" + variable->text + ")";
    // A block lists each input pin's formalParameter followed by a space, then "->", then each
    // output pin preceded by a space, giving "[IN PT -> Q ET]" for a TON.
    if (const XmlElement* inputs = object.child("inputVariables")) {
      out += "[";
      for (const XmlElement& pin : inputs->children)
        out += std::string(*pin.attribute("formalParameter")) + " ";
      out += "->";
      // A block that has inputVariables is taken to have outputVariables as well.
      for (const XmlElement& pin : object.child("outputVariables")->children) {
        out += " " + std::string(*pin.attribute("formalParameter"));
      }
      out += "]";
    }
  }
  return out;
}

// One case: the element's JSON and the drawing its export must produce.
struct KindCase {
  std::string element;
  std::string drawn;
};

// Each case is checked twice: the drawn LD objects must match, and the same drawing stripped of
// Rungwerk's data must import back as the element's standard form.
TEST(PlcopenExport, DrawsEachKindAsTheStandardFormAndReadsItBack) {
  // Branches draw as their contacts only, since the drawing shows objects and not their
  // connections; the no-op draws nothing at all.
  const KindCase cases[] = {
      {R"({"type":"contact","contactType":"NO","address":"I:0/0"})", "contact(I_0_0)"},
      {R"({"type":"contact","contactType":"NC","address":"I:0/0"})", "contact:true(I_0_0)"},
      {R"({"type":"contact","contactType":"NO","address":"I:0/0","edgeType":"RISING"})",
       "contact:rising(I_0_0)"},
      {R"({"type":"contact","contactType":"NC","address":"I:0/0","edgeType":"FALLING"})",
       "contact:true:falling(I_0_0)"},
      {R"({"type":"coil","coilType":"OUTPUT","address":"Q:0/0"})", "coil(Q_0_0)"},
      {R"({"type":"coil","coilType":"OTE","address":"Q:0/0"})", "coil(Q_0_0)"},
      {R"({"type":"coil","coilType":"SET","address":"Q:0/0"})", "coil:set(Q_0_0)"},
      {R"({"type":"coil","coilType":"OTL","address":"Q:0/0"})", "coil:set(Q_0_0)"},
      {R"({"type":"coil","coilType":"LATCH","address":"Q:0/0"})", "coil:set(Q_0_0)"},
      {R"({"type":"coil","coilType":"RESET","address":"Q:0/0"})", "coil:reset(Q_0_0)"},
      {R"({"type":"coil","coilType":"OTU","address":"Q:0/0"})", "coil:reset(Q_0_0)"},
      {R"({"type":"coil","coilType":"UNLATCH","address":"Q:0/0"})", "coil:reset(Q_0_0)"},
      {R"({"type":"timer","timerType":"TON","instanceId":"T4:0","preset":500,"accumulated":0})",
       "inVariable(T#500ms) block:TON[IN PT -> Q ET]"},
      {R"({"type":"timer","timerType":"TOF","instanceId":"T4:0","preset":1000,"accumulated":0})",
       "inVariable(T#1000ms) block:TOF[IN PT -> Q ET]"},
      {R"({"type":"timer","timerType":"TP","instanceId":"T4:0","preset":250,"accumulated":0})",
       "inVariable(T#250ms) block:TP[IN PT -> Q ET]"},
      {R"({"type":"counter","counterType":"CTU","instanceId":"C5:0","preset":10,"current":0})",
       "inVariable(FALSE) inVariable(10) block:CTU[CU R PV -> Q CV]"},
      {R"({"type":"counter","counterType":"CTU","instanceId":"C5:0","preset":10,"current":0,"resetAddress":"I:0/9"})",
       "inVariable(I_0_9) inVariable(10) block:CTU[CU R PV -> Q CV]"},
      {R"({"type":"counter","counterType":"CTD","instanceId":"C5:0","preset":4,"current":0})",
       "inVariable(FALSE) inVariable(4) block:CTD[CD LD PV -> Q CV]"},
      {R"({"type":"counter","counterType":"CTUD","instanceId":"C5:0","preset":3,"current":0,"resetAddress":"I:0/9"})",
       "inVariable(FALSE) inVariable(I_0_9) inVariable(FALSE) inVariable(3) block:CTUD[CU CD R LD "
       "PV -> QU QD CV]"},
      {R"({"type":"oneshot","address":"I:0/1","edgeType":"RISING"})",
       "inVariable(I_0_1) block:R_TRIG[EN CLK -> ENO Q]"},
      {R"({"type":"oneshot","address":"I:0/1","edgeType":"FALLING"})",
       "inVariable(I_0_1) block:F_TRIG[EN CLK -> ENO Q]"},
      {R"({"type":"gate","gateType":"AND","inputs":["I:0/1","I:0/2"],"outputAddress":"B:0"})",
       "inVariable(I_0_1) inVariable(I_0_2) block:AND[EN IN1 IN2 -> ENO OUT] outVariable(B_0)"},
      {R"({"type":"gate","gateType":"OR","inputs":["I:0/1"],"outputAddress":"B:0"})",
       "inVariable(I_0_1) block:OR[EN IN1 -> ENO OUT] outVariable(B_0)"},
      {R"({"type":"gate","gateType":"XOR","inputs":["I:0/1","I:0/2","I:0/3"],"outputAddress":"B:0"})",
       "inVariable(I_0_1) inVariable(I_0_2) inVariable(I_0_3) block:XOR[EN IN1 IN2 IN3 -> ENO OUT] "
       "outVariable(B_0)"},
      {R"({"type":"gate","gateType":"NOT","inputs":["I:0/1"],"outputAddress":"B:0"})",
       "inVariable(I_0_1) block:NOT[EN IN -> ENO OUT] outVariable(B_0)"},
      {R"({"type":"math","operator":"ADD","inputA":"N7:0","inputB":"N7:1","outputAddress":"N7:2"})",
       "inVariable(N7_0) inVariable(N7_1) block:ADD[EN IN1 IN2 -> ENO OUT] outVariable(N7_2)"},
      {R"({"type":"math","operator":"SUB","inputA":"N7:0","inputB":"N7:1","outputAddress":"N7:2"})",
       "inVariable(N7_0) inVariable(N7_1) block:SUB[EN IN1 IN2 -> ENO OUT] outVariable(N7_2)"},
      {R"({"type":"math","operator":"MUL","inputA":"N7:0","inputB":"N7:1","outputAddress":"N7:2"})",
       "inVariable(N7_0) inVariable(N7_1) block:MUL[EN IN1 IN2 -> ENO OUT] outVariable(N7_2)"},
      {R"({"type":"math","operator":"DIV","inputA":"N7:0","inputB":"N7:1","outputAddress":"N7:2"})",
       "inVariable(N7_0) inVariable(N7_1) block:DIV[EN IN1 IN2 -> ENO OUT] outVariable(N7_2)"},
      {R"({"type":"move","source":"N7:0","destination":"N7:1"})",
       "inVariable(N7_0) block:MOVE[EN IN -> ENO OUT] outVariable(N7_1)"},
      {R"({"type":"compare","op":"==","inputA":"N7:0","inputB":"N7:1","outputAddress":"B:1"})",
       "inVariable(N7_0) inVariable(N7_1) block:EQ[EN IN1 IN2 -> ENO OUT] outVariable(B_1)"},
      {R"({"type":"compare","op":"!=","inputA":"N7:0","inputB":"N7:1","outputAddress":"B:1"})",
       "inVariable(N7_0) inVariable(N7_1) block:NE[EN IN1 IN2 -> ENO OUT] outVariable(B_1)"},
      {R"({"type":"compare","op":">","inputA":"N7:0","inputB":"N7:1","outputAddress":"B:1"})",
       "inVariable(N7_0) inVariable(N7_1) block:GT[EN IN1 IN2 -> ENO OUT] outVariable(B_1)"},
      {R"({"type":"compare","op":">=","inputA":"N7:0","inputB":"N7:1","outputAddress":"B:1"})",
       "inVariable(N7_0) inVariable(N7_1) block:GE[EN IN1 IN2 -> ENO OUT] outVariable(B_1)"},
      {R"({"type":"compare","op":"<","inputA":"N7:0","inputB":"N7:1","outputAddress":"B:1"})",
       "inVariable(N7_0) inVariable(N7_1) block:LT[EN IN1 IN2 -> ENO OUT] outVariable(B_1)"},
      {R"({"type":"compare","op":"<=","inputA":"N7:0","inputB":"N7:1","outputAddress":"B:1"})",
       "inVariable(N7_0) inVariable(N7_1) block:LE[EN IN1 IN2 -> ENO OUT] outVariable(B_1)"},
      {R"({"type":"branch","id":"b","logic":"OR","paths":[[{"type":"contact","contactType":"NO","address":"I:0/1"}],[{"type":"contact","contactType":"NC","address":"I:0/2"}]]})",
       "contact(I_0_1) contact:true(I_0_2)"},
      // Approximated: the nearest standard form, read back as that form.
      {R"({"type":"timer","timerType":"RTO","instanceId":"T4:0","preset":500,"accumulated":0,"resetAddress":"I:0/9"})",
       "inVariable(T#500ms) block:TON[IN PT -> Q ET]"},
      {R"({"type":"coil","coilType":"TOGGLE","address":"Q:0/0"})", "coil(Q_0_0)"},
      {R"({"type":"gate","gateType":"NAND","inputs":["I:0/1","I:0/2"],"outputAddress":"B:0"})",
       "inVariable(I_0_1) inVariable(I_0_2) block:AND[EN IN1 IN2 -> ENO OUT] outVariable(B_0)"},
      {R"({"type":"scale","inputAddress":"N7:0","destination":"N7:1","inMin":0,"inMax":100,"outMin":0,"outMax":1000})",
       "inVariable(N7_0) block:MOVE[EN IN -> ENO OUT] outVariable(N7_1)"},
      {R"({"type":"branch","id":"b","logic":"AND","paths":[[{"type":"contact","contactType":"NO","address":"I:0/1"}],[{"type":"contact","contactType":"NC","address":"I:0/2"}]]})",
       "contact(I_0_1) contact:true(I_0_2)"},
      {R"({"type":"noop","comment":"note"})", ""},
  };
  for (const KindCase& item : cases) {
    // Tags any failure inside this iteration with the element's JSON, so the failing case can be
    // told apart.
    SCOPED_TRACE(item.element);
    const model::LadderElement original = element(item.element);
    // The time stamp is fixed; it only fills the file header and plays no part in what is
    // compared.
    XmlElement project = projectOf(exportPlcopen(programOf(original), "2026-12-15T20:00:00Z"));
    EXPECT_EQ(drawing(body(project)), item.drawn);

    // Another tool's file: the same drawing without Rungwerk's data.
    stripAddData(project);
    // importPlcopen takes an XmlDocument, so the stripped tree is written to text and parsed again
    // to get one.
    auto stripped = parseXmlText(writeXmlText(project));
    ASSERT_TRUE(std::holds_alternative<XmlDocument>(stripped)) << std::get<std::string>(stripped);
    auto imported = importPlcopen(std::get<XmlDocument>(stripped), "Kinds", 1);
    // Only the no-op case has an empty drawing; its rung holds nothing a stripped file can carry.
    if (item.drawn.empty()) {
      EXPECT_TRUE(std::holds_alternative<std::string>(imported));  // nothing to import
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<PlcopenImport>(imported)) << std::get<std::string>(imported);
    // The exported program had exactly one rung, so the import's first rung is the one to compare.
    const model::Rung rung = (*std::get<PlcopenImport>(imported).program.rungs())[0];
    // Without Rungwerk's data an unlocated address or an instance comes back as its variable's
    // name ("N7:0" -> "N7_0"); located ones come back as they were ("I:0/1").
    const std::string expected =
        std::regex_replace(model::writeJson(Value(standardSeries(model::Series{original})),
                                            model::JsonLayout::Compact),
                           std::regex(R"re("([A-Z][A-Z0-9]*):([0-9]+)")re"), "\"$1_$2\"");
    // Both sides pass through standardSeries, so approximated kinds compare as their standard form
    // (an RTO as a TON). The regex matches only a whole quoted string of capitals and digits, a
    // colon and digits: "N7:0" becomes "N7_0" and "T4:0" becomes "T4_0", while "I:0/1" does not
    // match, because "/" follows the digits where the closing quote is required, so it stays as
    // written.
    EXPECT_EQ(model::writeJson(Value(standardSeries(*rung.series())), model::JsonLayout::Compact),
              expected);
  }
}

// The approximations line names each kind other tools see changed, with its count, and stays empty
// when nothing is changed.
TEST(PlcopenExport, SaysWhatOtherToolsSeeApproximated) {
  // Builds a one-rung program around a series given as JSON text, so each case only has to spell
  // out its elements.
  const auto program = [](const std::string& series) {
    auto read = model::readJson(
        R"({"name":"A","cycleTime":100,"rungs":[{"id":"r","enabled":true,"series":)" + series +
        "}]}");
    return model::LadderProgram(std::get<Value>(read).sharedObject());
  };
  const std::string rto =
      R"({"type":"timer","timerType":"RTO","instanceId":"T","preset":1,"accumulated":0})";
  struct Case {
    std::string series;
    std::string line;
  };
  // Counts take singular or plural wording ("1 RTO timer", "3 RTO timers"), and two kinds in one
  // program are joined by "; ". AND branches count even with empty paths, and a coil counts once
  // it carries a fixed value.
  const Case cases[] = {
      {R"([{"type":"contact","contactType":"NO","address":"I:0/0"}])", ""},
      {"[" + rto + "," + rto + "," + rto + "]", "3 RTO timers exported as TON for other tools"},
      {"[" + rto + R"(,{"type":"noop"}])",
       "1 RTO timer exported as TON for other tools; 1 no-op left out for other tools"},
      {R"([{"type":"branch","id":"b","logic":"AND","paths":[[],[]]},{"type":"branch","id":"c","logic":"AND","paths":[[],[]]}])",
       "2 AND branches exported as its paths in series for other tools"},
      {R"([{"type":"coil","coilType":"OUTPUT","address":"Q","value":1}])",
       "1 coil with a fixed value exported as a plain coil for other tools"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.series);
    // Only the approximations field is checked; the document text is ignored here.
    EXPECT_EQ(exportPlcopen(program(item.series), "2026-12-15T20:00:00Z").approximations,
              item.line);
  }
}

// Checks how variables are named, which interface list each one lands in, and what the task gets
// from the program.
TEST(PlcopenExport, NamesVariablesUniquelyAndPlacesThemByUse) {
  // "I:0/0" and "I:0.0" differ only in their separator, so both clean to the same variable name.
  auto read = model::readJson(
      R"({"name":"Names","cycleTime":250,"rungs":[{"id":"r","enabled":true,"series":[
    {"type":"contact","contactType":"NO","address":"I:0/0"},
    {"type":"contact","contactType":"NO","address":"I:0.0"},
    {"type":"move","source":"N7:0","destination":"N7:1"},
    {"type":"coil","coilType":"OUTPUT","address":"Q:0/0"}]}]})");
  const model::LadderProgram program(std::get<Value>(read).sharedObject());
  // The symbol gives Q:0/0 the name Motor, which its exported variable takes in place of a cleaned
  // address.
  const XmlElement project = projectOf(exportPlcopen(
      program.withSymbols(model::SymbolList{model::Symbol::make("Q:0/0", "Motor", "Belt motor")}),
      "2026-12-15T20:00:00Z"));
  const XmlElement& interface =
      *project.child("types")->child("pous")->child("pou")->child("interface");
  // Formats each variable in the list as name@address:type, with "-" when there is no address
  // attribute and the type taken from the first child of its type element, such as BOOL.
  const auto names = [&](const char* list) {
    std::string out;
    for (const XmlElement* variable : interface.child(list)->childrenNamed("variable")) {
      out += std::string(*variable->attribute("name")) + "@" +
             std::string(variable->attribute("address").value_or("-")) + ":" +
             variable->child("type")->children[0].name + " ";
    }
    return out;
  };
  // The second address to clean to I_0_0 gets the suffix _2, and only the first carries the
  // located address %IX0.0; N7:0, read by the move but unlocated, is listed with no address and
  // typed REAL.
  EXPECT_EQ(names("inputVars"), "I_0_0@%IX0.0:BOOL I_0_0_2@-:BOOL N7_0@-:REAL ");
  // The coil's variable is listed under its symbol name with the located address %QX0.0.
  EXPECT_EQ(names("outputVars"), "Motor@%QX0.0:BOOL ");
  // N7:1, written by the move and unlocated, is a local variable and not an output.
  EXPECT_EQ(names("localVars"), "N7_1@-:REAL ");
  // The task sits under instances/configurations/configuration/resource.
  const XmlElement* task = project.child("instances")
                               ->child("configurations")
                               ->child("configuration")
                               ->child("resource")
                               ->child("task");
  // The program's cycle time of 250 becomes the task interval T#250ms.
  EXPECT_EQ(task->attribute("interval"), "T#250ms");
  // The task's one POU instance is typed by the program's name.
  EXPECT_EQ(task->child("pouInstance")->attribute("typeName"), "Names");
}

}  // namespace
}  // namespace rungwerk::exchange
