// The model in the wasm build, run under node: checks the number layout ({fmt}, under another C++
// library than natively) and the path that differs from the native build (reading through
// strtod) against the hand-written golden documents and a round trip of random doubles, then
// measures document write and read throughput.
// Exit status 1 when a check fails.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <variant>

#include "model/builtin_programs.h"
#include "model/generated_program.h"
#include "model/number_text.h"
#include "model/program_document.h"

namespace {

using namespace rungwerk::model;

std::string fileText(const std::string& path) {
  // A missing file yields an empty string, so the golden comparison fails instead of the program
  // stopping.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Prints the outcome and returns it, so `main` can fold every check into `passed` with `&=`.
bool check(bool holds, const char* what) {
  std::printf("%s: %s\n", holds ? "ok  " : "FAIL", what);
  return holds;
}

template <class Work>
double megabytesPerSecond(std::size_t bytes, Work work) {
  using Clock = std::chrono::steady_clock;
  int rounds = 0;
  const auto start = Clock::now();
  auto elapsed = Clock::duration::zero();
  // The work always runs at least once, so `rounds` is never zero.
  while (elapsed < std::chrono::seconds(3)) {
    work();
    ++rounds;
    elapsed = Clock::now() - start;
  }
  const double seconds = std::chrono::duration<double>(elapsed).count();
  // For example, a 2,000,000-byte document handled 30 times in 3 seconds gives 20 MB/s.
  return static_cast<double>(bytes) * rounds / seconds / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  // Without an argument, the path is taken relative to the working directory.
  const std::string testdata = argc > 1 ? argv[1] : "src/model/testdata";
  bool passed = true;
  passed &=
      check(writeProgramDocument(createDemoProgram()) == fileText(testdata + "/branch_demo.json"),
            "Branch Demo matches its golden document");
  passed &= check(writeProgramDocument(createUntitledProgram(1765432100123)) ==
                      fileText(testdata + "/untitled_program.json"),
                  "Untitled Program matches its golden document");
  // These cover full digits below 1e21, an exponent with an explicit sign from 1e21, a short
  // exponent for small values, the shortest digits that read back, and a value near the bottom of
  // the normal range.
  passed &= check(formatNumber(1.2345678901234568e20) == "123456789012345680000" &&
                      formatNumber(1.5e-7) == "1.5e-7" && formatNumber(1e21) == "1e+21" &&
                      formatNumber(0.1 + 0.2) == "0.30000000000000004" &&
                      formatNumber(std::ldexp(1.0, -1017)) == "7.120236347223045e-307",
                  "number layouts");
  // A fixed seed makes every run check the same doubles.
  std::mt19937_64 random(20261215);
  bool roundTrips = true;
  for (int sample = 0; sample < 200000 && roundTrips; ++sample) {
    const std::uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);  // this libc++ has no std::bit_cast
    // Random bits include NaNs, infinities and zeros, and those are skipped, so only finite
    // nonzero values, subnormals included, are checked.
    if (!std::isfinite(value) || value == 0) continue;
    // The loop stops at the first value that fails to read back unchanged.
    roundTrips = parseNumber(formatNumber(value)) == value;
  }
  passed &= check(roundTrips, "200000 random doubles read back from their written form");
  // Underflow reads as 0, while overflow gives no number.
  passed &= check(parseNumber("1e-400") == 0.0 && !parseNumber("1e400"), "out-of-range numbers");

  const std::string text = writeProgramDocument(generatedProgram(1000));
  const bool reads = std::holds_alternative<LadderProgram>(readProgramDocument(text));
  passed &= check(reads, "the generated 1,000-rung program reads back");
  // The program is generated again so that the write timing works on a program equal to the one
  // whose text is read.
  const LadderProgram program = generatedProgram(1000);
  std::printf("document: %zu bytes\n", text.size());
  std::printf("write: %.1f MB/s\n",
              megabytesPerSecond(text.size(), [&] { (void)writeProgramDocument(program); }));
  std::printf("read:  %.1f MB/s\n",
              megabytesPerSecond(text.size(), [&] { (void)readProgramDocument(text); }));
  return passed ? 0 : 1;
}
