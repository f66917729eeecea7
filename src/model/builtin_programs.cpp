/*
 * Builds the editor's built-in programs from literal Objects. Small helpers produce a contact, an
 * OTE coil, a branch and an enabled rung. createDemoProgram composes its four rungs from these
 * helpers, while createUntitledProgram wraps the single rung from createEmptyRung. Every record is
 * constructed inside the call that returns it.
 */
#include "model/builtin_programs.h"

#include <string>

namespace rungwerk::model {

namespace {

LadderElement contact(std::string_view contactType, std::string_view address) {
  return LadderElement(
      Object{{"type", "contact"}, {"contactType", contactType}, {"address", address}});
}

LadderElement outputCoil(std::string_view address) {
  return LadderElement(Object{{"type", "coil"}, {"coilType", "OTE"}, {"address", address}});
}

LadderElement branch(std::string_view id, std::string_view logic,
                     const std::vector<Series>& paths) {
  // The paths are given as Series values through withPaths, not as a literal "paths" field.
  return LadderElement(Object{{"type", "branch"}, {"id", id}, {"logic", logic}}).withPaths(paths);
}

Rung rung(std::string_view id, const Series& series) {
  // Each rung made here is enabled, and its series is stored in value form.
  return Rung(Object{{"id", id}, {"enabled", true}, {"series", series.toValue()}});
}

}  // namespace

LadderProgram createDemoProgram() {
  // The timer and counter have fixed instance ids, T4:0 and C4:0, instead of ids from the clock.
  // Each is placed in one path of the OR branch in rung four.
  const LadderElement timer(Object{{"type", "timer"},
                                   {"timerType", "TON"},
                                   {"instanceId", "T4:0"},
                                   {"preset", 500},
                                   {"accumulated", 0}});
  const LadderElement counter(Object{{"type", "counter"},
                                     {"counterType", "CTU"},
                                     {"instanceId", "C4:0"},
                                     {"preset", 10},
                                     {"current", 0}});
  // Rung two's OR branch has three paths, each ending in its own coil. Rung three's AND branch has
  // two paths and is followed by the single coil Q:0/4.
  const RungList rungs{
      rung("rung-demo-1", {contact("NO", "I:0/0"), outputCoil("Q:0/0")}),
      rung("rung-demo-2",
           {contact("NO", "I:0/1"),
            branch("branch-or-1", "OR",
                   {{contact("NO", "I:0/2"), outputCoil("Q:0/1")},
                    {contact("NC", "I:0/3"), contact("NO", "I:0/4"), outputCoil("Q:0/2")},
                    {contact("NO", "I:0/5"), outputCoil("Q:0/3")}})}),
      rung("rung-demo-3",
           {branch("branch-and-1", "AND",
                   {{contact("NO", "I:0/6"), contact("NO", "I:0/7")}, {contact("NC", "I:0/8")}}),
            outputCoil("Q:0/4")}),
      rung("rung-demo-4",
           {contact("NO", "I:0/9"),
            branch("branch-or-2", "OR",
                   {{contact("NO", "I:1/0"), timer}, {contact("NC", "I:1/1"), counter}}),
            outputCoil("Q:0/5")}),
  };
  // The fields here are ordered name, cycleTime, rungs, whereas createUntitledProgram uses name,
  // rungs, cycleTime. The tests compare the written documents byte for byte with stored files.
  return LadderProgram(
      Object{{"name", "Branch Demo"}, {"cycleTime", 100}, {"rungs", rungs.toValue()}});
}

LadderProgram createUntitledProgram(std::int64_t now) {
  return LadderProgram(Object{{"name", "Untitled Program"},
                              {"rungs", RungList{createEmptyRung(now)}.toValue()},
                              {"cycleTime", 100}});
}

// The id is only as distinct as the clock reading: now = 7 gives "rung-7", and two rungs made in
// the same millisecond share an id.
Rung createEmptyRung(std::int64_t now) { return rung("rung-" + std::to_string(now), Series{}); }

}  // namespace rungwerk::model
