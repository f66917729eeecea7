#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_extras.h"
#include "exchange/xml_tree.h"
#include "model/ladder_program.h"

namespace rungwerk::exchange {

// Names under which Rungwerk's own data travels in `addData` (the program record without its
// rungs on the POU, each rung record on its left rail, an address or instance id on a variable).
inline constexpr std::string_view kRungwerkNamespace = "urn:com.rungwerk.app:plcopen";
inline constexpr std::string_view kProgramData = "urn:com.rungwerk.app:plcopen:program";
inline constexpr std::string_view kRungData = "urn:com.rungwerk.app:plcopen:rung";
inline constexpr std::string_view kAddressData = "urn:com.rungwerk.app:plcopen:address";
inline constexpr std::string_view kInstanceData = "urn:com.rungwerk.app:plcopen:instance";

struct PlcopenExport {
  std::string text;  // the XML document
  // What other tools will see approximated ("3 RTO timers exported as TON for other tools"), or
  // "" when they see the program as it is.
  std::string approximations;
};

// The program as a PLCopen TC6 2.01 project: one program POU with an LD body (each rung a network
// from a left rail of its own to a right rail, rungs top to bottom), its variables, and a
// configuration whose task runs one instance of it at the program's cycle time. What the standard
// cannot say travels in `addData`, so that the file imports back into Rungwerk unchanged.
// `creationDateTime` is the file header's time stamp (xsd:dateTime, such as
// "2026-12-15T20:00:00Z").
PlcopenExport exportPlcopen(const model::LadderProgram& program, std::string_view creationDateTime);

// The same document as pieces of about a megabyte in their order. A large program's text is
// tens of megabytes: written in pieces, it is never copied to grow, and whoever writes it out
// takes the pieces where they go (a file, the page's Blob) rather than joining them first.
struct PlcopenExportPieces {
  std::vector<std::string> pieces;
  std::string approximations;
};
PlcopenExportPieces exportPlcopenPieces(const model::LadderProgram& program,
                                        std::string_view creationDateTime);

}  // namespace rungwerk::exchange
