#include "program_tests/check/document_text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "model/json_reader.h"

namespace rungwerk::program_tests {

namespace {

// Closes the descriptor on every path out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Everything the descriptor gives until its end, or nothing on a read error.
std::optional<std::string> readWhole(int fd) {
  std::string text;
  std::array<char, 1 << 16> block{};
  while (true) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(block.data(), static_cast<std::size_t>(got));
    // Beyond the limit the reader refuses the text anyway; reading on would only fill memory.
    if (text.size() > model::kMaxDocumentBytes) return text;
  }
}

}  // namespace

std::optional<DocumentText> DocumentText::open(const std::string& path) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode)) return std::nullopt;
  DocumentText document;
  if (S_ISREG(status.st_mode) && status.st_size > 0) {
    const std::size_t length =
        std::min(static_cast<std::size_t>(status.st_size), model::kMaxDocumentBytes + 1);
    void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.get(), 0);
    if (mapped != MAP_FAILED) {
      document.mapped_ = mapped;
      document.mappedLength_ = length;
      return document;
    }
  }
  auto text = readWhole(file.get());
  if (!text) return std::nullopt;
  document.read_ = std::move(*text);
  return document;
}

DocumentText::DocumentText(DocumentText&& other) noexcept
    : mapped_(std::exchange(other.mapped_, nullptr)),
      mappedLength_(std::exchange(other.mappedLength_, 0)),
      read_(std::move(other.read_)) {}

DocumentText& DocumentText::operator=(DocumentText&& other) noexcept {
  if (this != &other) {
    unmap();
    mapped_ = std::exchange(other.mapped_, nullptr);
    mappedLength_ = std::exchange(other.mappedLength_, 0);
    read_ = std::move(other.read_);
  }
  return *this;
}

DocumentText::~DocumentText() { unmap(); }

void DocumentText::unmap() {
  if (mapped_) ::munmap(mapped_, mappedLength_);
  mapped_ = nullptr;
  mappedLength_ = 0;
}

std::string_view DocumentText::text() const {
  if (mapped_) return {static_cast<const char*>(mapped_), mappedLength_};
  return read_;
}

}  // namespace rungwerk::program_tests
