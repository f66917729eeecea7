// Any text through both edges and the import: XML text to a tree, the tree through the compact
// form and back unchanged, every LD POU imported, and the input read as a compact form too.
// Nothing may crash, hang or leak; a tree that was accepted must cross the compact form intact.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "exchange/plcopen_import.h"
#include "exchange/xml_compact.h"
#include "exchange/xml_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rungwerk::exchange;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)readCompactXml(text);
  auto tree = parseXmlText(text);
  if (!std::holds_alternative<XmlElement>(tree)) return 0;
  const XmlElement& project = std::get<XmlElement>(tree);
  auto compact = readCompactXml(writeCompactXml(project));
  if (!std::holds_alternative<XmlElement>(compact) || std::get<XmlElement>(compact) != project) {
    std::abort();
  }
  auto pous = listPlcopenPous(project);
  if (const auto* entries = std::get_if<std::vector<PouEntry>>(&pous)) {
    for (const PouEntry& entry : *entries) {
      if (entry.importable) (void)importPlcopen(project, entry.name, 1);
    }
  }
  return 0;
}
