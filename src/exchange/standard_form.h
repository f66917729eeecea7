#pragma once

#include <map>
#include <string>

#include "model/ladder_element.h"
#include "model/value.h"

namespace rungwerk::exchange {

// What other tools see of each kind of approximation, counted per export.
struct Approximations {
  // Keyed by what was approximated ("RTO timer"), in a stable order.
  std::map<std::string, int> counts;
  void add(const std::string& what) { ++counts[what]; }
  // One line such as "3 RTO timers exported as TON for other tools; 1 scale exported as MOVE for
  // other tools", or "" when the export is exact.
  std::string summary() const;
};

// The nearest standard form of a series: what a PLCopen LD body can say of it, as element
// records with their fields in a fixed order and nothing the standard cannot carry:
//   contact {type, contactType NO|NC, address, edgeType RISING|FALLING (when present)}
//   coil {type, coilType OUTPUT|SET|RESET, address}
//   timer {type, timerType TON|TOF|TP, instanceId, preset}
//   counter {type, counterType CTU|CTD|CTUD, instanceId, preset, resetAddress (when not empty)}
//   gate {type, gateType AND|OR|XOR|NOT, inputs, outputAddress}
//   math {type, operator ADD|SUB|MUL|DIV, inputA, inputB, outputAddress}
//   oneshot {type, address, edgeType RISING|FALLING}
//   move {type, source, destination}
//   compare {type, op, inputA, inputB, outputAddress}
//   branch {type, logic OR, paths} with at least two paths, none of which is a lone OR branch,
//   and at most one empty path.
// AND branches become their paths in series, one-path branches their path, scales a MOVE;
// no-ops and unknown kinds are left out. Each such change is counted in `approximations`.
//
// The export draws this form, the import reads it back from the drawing, and comparing the form
// of an imported rung with the form of the rung that the file's own data carries tells whether
// another tool changed the rung since Rungwerk wrote it.
model::Array standardSeries(const model::Series& series, Approximations* approximations = nullptr);

}  // namespace rungwerk::exchange
