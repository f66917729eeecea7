#pragma once

#include <optional>
#include <string>

namespace rungwerk::program_tests {

// The text of a program document as the command reads it. A regular file is read in one go into
// text of its own length (a long test's document runs to megabytes, and grown block by block it
// would be faulted in and copied over and over); anything else that opens (a pipe, a character
// device) is read whole; a directory is not a document. Reading stops one byte beyond what the
// reader takes, so the reader says the document is too large. Nothing when the path cannot be
// opened or read.
//
// Read, not mapped: a file cut short by another process while it is checked then reads short and
// is refused with a message, where a mapping would kill the command.
std::optional<std::string> readDocumentText(const std::string& path);

}  // namespace rungwerk::program_tests
