#include "program_tests/check/document_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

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

constexpr std::size_t kLimit = model::kMaxDocumentBytes + 1;

}  // namespace

std::optional<std::string> readDocumentText(const std::string& path) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode)) return std::nullopt;
  // A regular file's length sizes the text once; a pipe's grows as it comes.
  const std::size_t expected =
      S_ISREG(status.st_mode) ? std::min(static_cast<std::size_t>(status.st_size), kLimit) : 0;
  // One byte beyond the length, so that the end is met without growing the text.
  std::string text(std::max<std::size_t>(expected + 1, 1 << 16), '\0');
  std::size_t length = 0;
  while (length < kLimit) {
    if (length == text.size()) text.resize(std::min(text.size() * 2, kLimit));
    const ssize_t got = ::read(file.get(), text.data() + length, text.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  text.resize(length);
  return text;
}

}  // namespace rungwerk::program_tests
