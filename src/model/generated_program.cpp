/*
 * Builds a program of `rungCount` rungs from a fixed tool list, stamping each element with a
 * counter that starts at a fixed value, so the same count always gives the same program. Each rung
 * is a run of cycled tools, then an OR branch on every third rung, then an output coil addressed
 * by the rung's index.
 */
#include "model/generated_program.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/element_factory.h"

namespace rungwerk::model {

LadderProgram generatedProgram(int rungCount) {
  constexpr std::string_view kTools[] = {"contact-no", "contact-nc",     "timer-ton", "counter-ctu",
                                         "gate-and",   "math-add",       "scale",     "compare",
                                         "move",       "oneshot-rising", "noop"};
  std::vector<Rung> rungs;
  std::int64_t now = 1765432100000;
  for (int index = 0; index < rungCount; ++index) {
    std::vector<LadderElement> series;
    // From 3 to 8 cycled tools. Rung 4 takes 3 + 4 % 6 = 7 of them, starting at kTools[4],
    // "gate-and", and holds 8 elements once its coil is added.
    const int length = 3 + index % 6;
    for (int slot = 0; slot < length; ++slot) {
      series.push_back(*elementForTool(kTools[(index + slot) % std::size(kTools)], ++now));
    }
    if (index % 3 == 0) {
      // The branch and its three inner elements share one counter value, and only the branch
      // advances the counter.
      const LadderElement branch = elementForTool("branch-or", ++now)
                                       ->withPaths({Series{*elementForTool("contact-no", now),
                                                           *elementForTool("timer-tof", now)},
                                                    Series{*elementForTool("contact-nc", now)}});
      series.push_back(branch);
    }
    series.push_back(
        elementForTool("coil-output", ++now)->withField("address", "Q:" + std::to_string(index)));
    rungs.push_back(Rung(Object{{"id", "rung-" + std::to_string(index)},
                                {"enabled", true},
                                {"series", Series(series).toValue()}}));
  }
  return LadderProgram(
      Object{{"name", "Generated"}, {"cycleTime", 100}, {"rungs", RungList(rungs).toValue()}});
}

}  // namespace rungwerk::model
