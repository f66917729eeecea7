// Any bytes through the edge and the import: XML text parsed from a copy and in place alike, every
// LD POU imported. Nothing may crash, hang or leak; both parses must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "exchange/plcopen_import.h"
#include "exchange/xml_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rungwerk::exchange;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // What a parse read: the refusal, or the tree of the document.
  const auto reading = [](const std::variant<XmlDocument, std::string>& parsed) {
    return std::holds_alternative<std::string>(parsed)
               ? std::variant<XmlElement, std::string>(std::get<std::string>(parsed))
               : std::variant<XmlElement, std::string>(
                     treeOf(std::get<XmlDocument>(parsed).root()));
  };
  const auto parsed = parseXmlText(text);
  if (reading(parseXmlBytes(std::string(text))) != reading(parsed)) std::abort();
  if (!std::holds_alternative<XmlDocument>(parsed)) return 0;
  const XmlDocument& project = std::get<XmlDocument>(parsed);
  auto pous = listPlcopenPous(project);
  if (const auto* entries = std::get_if<std::vector<PouEntry>>(&pous)) {
    for (const PouEntry& entry : *entries) {
      if (entry.importable) (void)importPlcopen(project, entry.name, 1);
    }
  }
  return 0;
}
