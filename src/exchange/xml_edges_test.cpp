// The edge where text becomes a tree: XML text, or the bytes of a file as the page hands them
// over. Hostile input is refused with a message, never followed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "exchange/xml_text.h"
#include "exchange/xml_writer.h"

namespace rungwerk::exchange {
namespace {

// Maps an accepted result to "(accepted)", so that accepted and refused outcomes can be compared
// as plain strings.
std::string refusal(const std::variant<XmlDocument, std::string>& result) {
  return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "(accepted)";
}

// The text parsed as the page hands a file over: written into the parser's buffer, which is
// refused before it is made when the file is too large.
std::variant<XmlDocument, std::string> parseFilled(const std::string& text,
                                                   const XmlLimits& limits = {}) {
  // The size check can refuse here before any buffer exists. Otherwise the bytes are copied in the
  // way the page would fill them, and the buffer's ownership is handed to the parser.
  auto buffer = xmlBuffer(text.size(), limits);
  if (auto* refused = std::get_if<std::string>(&buffer)) return std::move(*refused);
  auto& bytes = std::get<std::unique_ptr<char[]>>(buffer);
  std::memcpy(bytes.get(), text.data(), text.size());
  return parseXmlBuffer(std::move(bytes), text.size(), limits);
}

// Depth unclosed <a> tags; nested appends the matching closing tags.
std::string opened(int depth) {
  std::string text;
  for (int level = 0; level < depth; ++level) text += "<a>";
  return text;
}

std::string nested(int depth) {
  std::string text = opened(depth);
  for (int level = 0; level < depth; ++level) text += "</a>";
  return text;
}

// Each case goes through all three entry points. The first is matched by substring, and the other
// two must return exactly the same message.
TEST(XmlEdges, TextIsRefusedWhereItIsHostileOrBroken) {
  struct Case {
    std::string what;
    std::string text;
    std::string message;
  };
  // Byte offsets count from zero. "<a/>" fills bytes 0 to 3, so the NUL is at 4. "<a>" plus twenty
  // characters puts the later NUL at 23. 2 << 20 is 2,097,152 bytes, and 64 is the default depth
  // bound named in the expected message.
  const Case cases[] = {
      {"not XML", "plain words", "not XML"},
      {"unclosed", "<project><a></project>", "not XML"},
      {"empty", "", "not XML"},
      {"internal DTD", R"(<!DOCTYPE a [<!ENTITY x "y">]><a>&x;</a>)", "DTD"},
      {"external DTD", R"(<!DOCTYPE a SYSTEM "file:///etc/passwd"><a/>)", "DTD"},
      {"deep nesting", nested(100'000), "nested deeper than 64 levels"},
      // The bound is the reason even where the file breaks off further on.
      {"deep nesting never closed", opened(100'000), "nested deeper than 64 levels"},
      {"two roots", "<a/><b/>", "not XML: a second root element <b>"},
      {"text beside the root", "<a/>words", "not XML: text outside the root element"},
      {"NUL byte", std::string("<a/>\0<b/>", 8), "not XML: a NUL byte at byte 4"},
      {"not UTF-8", "<a>\xff</a>", "not XML: the text is not UTF-8 at byte 3"},
      // Past runs of plain text that are passed over several bytes at a time.
      {"NUL byte after plain text", std::string("<a>0123456789abcdefghij\0</a>", 28),
       "not XML: a NUL byte at byte 23"},
      {"not UTF-8 after plain text", "<a>0123456789abcdefghijk\xC3(</a>",
       "not XML: the text is not UTF-8 at byte 24"},
      {"megabyte attribute", "<a b=\"" + std::string(2 << 20, 'x') + "\"/>",
       "attribute b of <a> is larger"},
      {"megabyte text", "<a>" + std::string(2 << 20, 'x') + "</a>", "the text of <a> is larger"},
      {"undeclared prefix", "<p:a/>", "undeclared namespace prefix p"},
  };
  for (const Case& item : cases) {
    // Labels any failure with the case's name.
    SCOPED_TRACE(item.what);
    const std::string message = refusal(parseXmlText(item.text));
    EXPECT_NE(message.find(item.message), std::string::npos) << message;
    // The file's bytes, parsed where they are, are refused alike.
    EXPECT_EQ(refusal(parseXmlBytes(item.text)), message);
    EXPECT_EQ(refusal(parseFilled(item.text)), message);
  }
}

// All four bounds are set by the test. Three elements exceed 2, the text case is 107 bytes against
// 100, and three levels exceed 2. A 4-byte attribute on two elements at depth 2 sits exactly at
// the bounds and is accepted.
TEST(XmlEdges, TheBoundsAreTheCallers) {
  const XmlLimits limits{
      .maxTextBytes = 100, .maxDepth = 2, .maxElements = 2, .maxAttributeBytes = 4};
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"<a><b/><c/></a>", "the file holds more than 2 elements"},
      // Counted before the parser makes a node of each.
      {"<a/><a/><a/><a/><a/><a/>", "the file holds more than 2 elements"},
      {"<a>" + std::string(100, ' ') + "</a>", "the file is larger than"},
      {"<a><b><c/></b></a>", "elements are nested deeper than 2 levels"},
      {"<a b=\"12345\"/>", "attribute b of <a> is larger than 4 bytes"},
      {"<a b=\"1234\"><c/></a>", "(accepted)"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.text);
    // Only a prefix is pinned, because the full messages go on with details the cases do not fix.
    EXPECT_EQ(refusal(parseXmlBytes(item.text, limits)).substr(0, item.message.size()),
              item.message);
    // The buffer path must agree with parsing the bytes in place.
    EXPECT_EQ(refusal(parseFilled(item.text, limits)), refusal(parseXmlBytes(item.text, limits)));
  }
}

TEST(XmlEdges, BytesParseAsTheTextDoes) {
  // Combines a byte-order mark, the XML declaration, CR LF layout, a prefixed namespace, a
  // character reference, a comment, multi-byte UTF-8 and an entity.
  const std::string text =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<p:a xmlns:p=\"urn:p\" "
      "k=\"x&#10;y\"><!-- note --><p:b>Gr\xC3\xBC\xC3\x9F&amp;e</p:b>\r\n  <c/></p:a>";
  auto fromText = parseXmlText(text);
  ASSERT_TRUE(std::holds_alternative<XmlDocument>(fromText)) << refusal(fromText);
  auto fromBytes = parseXmlBytes(text);
  ASSERT_TRUE(std::holds_alternative<XmlDocument>(fromBytes)) << refusal(fromBytes);
  const XmlElement root = treeOf(std::get<XmlDocument>(fromBytes).root());
  EXPECT_EQ(root, treeOf(std::get<XmlDocument>(fromText).root()));
  auto filled = parseFilled(text);
  ASSERT_TRUE(std::holds_alternative<XmlDocument>(filled)) << refusal(filled);
  EXPECT_EQ(treeOf(std::get<XmlDocument>(filled).root()), root);
  // &#10; reads as a line break. The xmlns:p declaration is not kept as an attribute.
  EXPECT_EQ(root.attributes, (std::vector<XmlAttribute>{{"k", "x\ny"}}));
  // The comment does not count as a child, leaving p:b and c.
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0].text, "Gr\xC3\xBC\xC3\x9F&e");
  EXPECT_EQ(root.children[0].ns, "urn:p");
  // Layout between elements is no text.
  EXPECT_EQ(root.text, "");
}

TEST(XmlEdges, NamespacesAreResolvedAndTextKept) {
  auto tree = parseXmlText(
      R"(<?xml version="1.0"?><p:project xmlns:p="urn:one" xmlns="urn:two" a="1"><child b="2">t<![CDATA[<x>]]></child><p:other/></p:project>)");
  ASSERT_TRUE(std::holds_alternative<XmlDocument>(tree)) << refusal(tree);
  const XmlElement root = treeOf(std::get<XmlDocument>(tree).root());
  EXPECT_EQ(root.name, "project");
  EXPECT_EQ(root.ns, "urn:one");
  EXPECT_EQ(root.attributes, (std::vector<XmlAttribute>{{"a", "1"}}));
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0].ns, "urn:two");
  EXPECT_EQ(root.children[0].text, "t<x>");
  EXPECT_EQ(root.children[1].ns, "urn:one");
  // Written and read again: the same tree.
  auto again = parseXmlText(writeXmlText(root));
  ASSERT_TRUE(std::holds_alternative<XmlDocument>(again)) << refusal(again);
  EXPECT_EQ(treeOf(std::get<XmlDocument>(again).root()), root);
}

TEST(XmlEdges, WrittenTextReadsBackAsTheSameTree) {
  // Each value contains characters that need escaping or that a parser may change.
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
    ASSERT_TRUE(std::holds_alternative<XmlDocument>(again)) << refusal(again);
    const XmlElement read = treeOf(std::get<XmlDocument>(again).root());
    // Attributes must come back exactly, including CR LF.
    EXPECT_EQ(read.attributes, root.attributes);
    // A parser turns a line end written as CR LF into LF, as it does in any file.
    std::string text = value;
    // Each value holds at most one CR, so removing the first one is enough. For example,
    // "tab\tand\r\nreturn" is expected back as "tab\tand\nreturn".
    if (const auto cr = text.find('\r'); cr != std::string::npos) text.erase(cr, 1);
    EXPECT_EQ(read.children[0].text, text);
    EXPECT_EQ(read.children[0].ns, "urn:two");
    // The empty element shares the root's namespace and must still read back with it.
    EXPECT_EQ(read.children[1].ns, "urn:one");
  }
}

}  // namespace
}  // namespace rungwerk::exchange
