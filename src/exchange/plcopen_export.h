#pragma once

#include <functional>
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

// The same document handed to `sink` a piece of a few megabytes at a time, so that a large
// program's text (tens of megabytes) is never held whole nor copied to grow: whoever writes it
// out takes each piece where it goes (a file, the page's Blob). The LD body's objects are
// written before what stands above them, since the interface lists the variables the rungs use;
// so each piece says which section of the document it belongs to, the pieces of a section come in
// their order, and the document is the head, the objects and the tail. A piece is valid only
// during its call. Answers the approximations, as `exportPlcopen` does.
enum class ExportSection { Head, Objects, Tail };
using ExportSink = std::function<void(ExportSection, std::string_view)>;
std::string exportPlcopenTo(const model::LadderProgram& program, std::string_view creationDateTime,
                            const ExportSink& sink);

}  // namespace rungwerk::exchange
