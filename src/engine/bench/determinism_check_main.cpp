// The recorded long run, checked in the build that compiles this file: the WebAssembly build runs
// it under node as a test, beside the native unit test that checks the same constant.
#include <cinttypes>
#include <cstdio>

#include "engine/manual_scheduler.h"
#include "engine/scan_engine.h"
#include "testing/cpp/state_hash.h"

int main() {
  using namespace rungwerk::engine;
  namespace testing = rungwerk::testing;
  ManualScheduler scheduler;
  int errors = 0;
  ScanEngine engine(scheduler, [&errors](std::string_view, const LoggedError&) { ++errors; });
  const std::uint64_t hash = testing::longMixedRun(engine);
  std::printf("state hash 0x%016" PRIx64 ", recorded 0x%016" PRIx64 ", %d errors logged\n", hash,
              testing::kLongMixedRunHash, errors);
  return hash == testing::kLongMixedRunHash && errors == 0 ? 0 : 1;
}
