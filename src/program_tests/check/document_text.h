#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rungwerk::program_tests {

// The text of a program document as the command reads it. A regular file is mapped read-only,
// every page at once: a long test's document runs to megabytes, and read into the process's own
// memory each page would be faulted in fresh and copied twice, for text that is read once and let
// go. Anything else that opens (a pipe, a character device) is read whole; a directory is not a
// document. A file longer than the reader takes is mapped only up to one byte beyond that, so the
// reader says it is too large.
//
// The mapping shares the file's pages: a file cut short by another process while it is read
// faults the command, as any program that maps its input. A document is not rewritten while it
// is checked in any use we know.
class DocumentText {
 public:
  // Nothing when the path cannot be opened or read.
  static std::optional<DocumentText> open(const std::string& path);

  DocumentText(DocumentText&& other) noexcept;
  DocumentText& operator=(DocumentText&& other) noexcept;
  DocumentText(const DocumentText&) = delete;
  DocumentText& operator=(const DocumentText&) = delete;
  ~DocumentText();

  std::string_view text() const;

 private:
  DocumentText() = default;
  void unmap();

  void* mapped_ = nullptr;  // when mapped
  std::size_t mappedLength_ = 0;
  std::string read_;  // when read
};

}  // namespace rungwerk::program_tests
