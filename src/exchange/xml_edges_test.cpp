// The two edges where text becomes a tree: XML text (natively) and the compact form the page
// hands over. Hostile input is refused with a message, never followed.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "exchange/xml_compact.h"
#include "exchange/xml_text.h"
#include "exchange/xml_writer.h"

namespace rungwerk::exchange {
namespace {

std::string refusal(const std::variant<XmlElement, std::string>& result) {
  return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "(accepted)";
}

std::string nested(int depth) {
  std::string text;
  for (int level = 0; level < depth; ++level) text += "<a>";
  for (int level = 0; level < depth; ++level) text += "</a>";
  return text;
}

TEST(XmlEdges, TextIsRefusedWhereItIsHostileOrBroken) {
  struct Case {
    std::string what;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"not XML", "plain words", "not XML"},
      {"unclosed", "<project><a></project>", "not XML"},
      {"empty", "", "not XML"},
      {"internal DTD", R"(<!DOCTYPE a [<!ENTITY x "y">]><a>&x;</a>)", "DTD"},
      {"external DTD", R"(<!DOCTYPE a SYSTEM "file:///etc/passwd"><a/>)", "DTD"},
      {"deep nesting", nested(100'000), "nested deeper than 64 levels"},
      {"megabyte attribute", "<a b=\"" + std::string(2 << 20, 'x') + "\"/>",
       "attribute b of <a> is larger"},
      {"megabyte text", "<a>" + std::string(2 << 20, 'x') + "</a>", "the text of <a> is larger"},
      {"undeclared prefix", "<p:a/>", "undeclared namespace prefix p"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    const std::string message = refusal(parseXmlText(item.text));
    EXPECT_NE(message.find(item.message), std::string::npos) << message;
  }
}

TEST(XmlEdges, NamespacesAreResolvedAndTextKept) {
  auto tree = parseXmlText(
      R"(<?xml version="1.0"?><p:project xmlns:p="urn:one" xmlns="urn:two" a="1"><child b="2">t<![CDATA[<x>]]></child><p:other/></p:project>)");
  ASSERT_TRUE(std::holds_alternative<XmlElement>(tree)) << refusal(tree);
  const XmlElement& root = std::get<XmlElement>(tree);
  EXPECT_EQ(root.name, "project");
  EXPECT_EQ(root.ns, "urn:one");
  EXPECT_EQ(root.attributes, (std::vector<XmlAttribute>{{"a", "1"}}));
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0].ns, "urn:two");
  EXPECT_EQ(root.children[0].text, "t<x>");
  EXPECT_EQ(root.children[1].ns, "urn:one");
  // Written and read again: the same tree.
  auto again = parseXmlText(writeXmlText(root));
  ASSERT_TRUE(std::holds_alternative<XmlElement>(again)) << refusal(again);
  EXPECT_EQ(std::get<XmlElement>(again), root);
}

TEST(XmlEdges, WrittenTextReadsBackAsTheSameTree) {
  const std::string values[] = {
      "plain",       "quotes \" and ' both", "<tag> & </tag>", "]]> ends a CDATA section",
      "line\nbreak", "tab\tand\r\nreturn",   "  padded  ",     "Grüße, 温度 ✓",
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    XmlElement root;
    root.name = "project";
    root.ns = "urn:one";
    root.set("value", value);
    XmlElement leaf;
    leaf.name = "leaf";
    leaf.ns = "urn:two";
    leaf.text = value;
    root.add(std::move(leaf));
    XmlElement empty;
    empty.name = "empty";
    empty.ns = "urn:one";
    root.add(std::move(empty));
    auto again = parseXmlText(writeXmlText(root));
    ASSERT_TRUE(std::holds_alternative<XmlElement>(again)) << refusal(again);
    const XmlElement& read = std::get<XmlElement>(again);
    EXPECT_EQ(read.attributes, root.attributes);
    // A parser turns a line end written as CR LF into LF, as it does in any file.
    std::string text = value;
    if (const auto cr = text.find('\r'); cr != std::string::npos) text.erase(cr, 1);
    EXPECT_EQ(read.children[0].text, text);
    EXPECT_EQ(read.children[0].ns, "urn:two");
    EXPECT_EQ(read.children[1].ns, "urn:one");
  }
}

// The compact form's items, each ended by NUL.
std::string items(std::initializer_list<std::string_view> list) {
  std::string out;
  for (const std::string_view item : list) {
    out += item;
    out += '\0';
  }
  return out;
}

TEST(XmlEdges, CompactFormIsCheckedAsItIsRead) {
  struct Case {
    std::string what;
    std::string text;
    std::string message;
  };
  const std::string same(kSameNamespace);
  std::string deep;
  for (int level = 0; level < 100; ++level) deep += items({"a", same, "0", "", "1"});
  deep += items({"a", same, "0", "", "0"});
  const Case cases[] = {
      {"empty", "", "broken at item 0"},
      {"an item without its end", items({"a", same, "0", ""}) + "0", "broken"},
      {"short", items({"a", same}), "broken"},
      {"count beyond the items", items({"a", same, "0", "", "5"}), "broken"},
      {"count not decimal", items({"a", same, "x", "", "0"}), "broken"},
      {"negative count", items({"a", same, "-1", "", "0"}), "broken"},
      {"huge count", items({"a", same, "0", "", "999999999"}), "broken"},
      {"count too long", items({"a", same, "0000000000", "", "0"}), "broken"},
      {"attribute missing", items({"a", same, "1", "b"}), "broken"},
      {"items after the root", items({"a", same, "0", "", "0", "b"}), "after its root"},
      {"deep nesting", deep, "nested deeper than 64 levels"},
      {"megabyte text", items({"a", same, "0", std::string(2 << 20, 'x'), "0"}), "broken"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    const std::string message = refusal(readCompactXml(item.text));
    EXPECT_NE(message.find(item.message), std::string::npos) << message;
  }
  const std::string text = items({"project", "urn:x", "1", "a", "1", "", "2", "b", same, "0",
                                  "text", "0", "c", "", "0", "", "0"});
  auto tree = readCompactXml(text);
  ASSERT_TRUE(std::holds_alternative<XmlElement>(tree)) << refusal(tree);
  const XmlElement& root = std::get<XmlElement>(tree);
  EXPECT_EQ(root.ns, "urn:x");
  EXPECT_EQ(root.attributes, (std::vector<XmlAttribute>{{"a", "1"}}));
  EXPECT_EQ(root.children[0].ns, "urn:x");
  EXPECT_EQ(root.children[0].text, "text");
  EXPECT_EQ(root.children[1].ns, "");
  EXPECT_EQ(writeCompactXml(root), text);
}

}  // namespace
}  // namespace rungwerk::exchange
