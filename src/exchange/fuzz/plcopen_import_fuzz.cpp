// Any bytes through the edge and the import: XML text to a tree, parsed from a copy and in place
// alike, every LD POU imported. Nothing may crash, hang or leak; both parses must agree.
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
  auto tree = parseXmlText(text);
  if (parseXmlBytes(std::string(text)) != tree) std::abort();
  if (!std::holds_alternative<XmlElement>(tree)) return 0;
  const XmlElement& project = std::get<XmlElement>(tree);
  auto pous = listPlcopenPous(project);
  if (const auto* entries = std::get_if<std::vector<PouEntry>>(&pous)) {
    for (const PouEntry& entry : *entries) {
      if (entry.importable) (void)importPlcopen(project, entry.name, 1);
    }
  }
  return 0;
}
