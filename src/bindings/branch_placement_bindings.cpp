// Moving the shown instruction with keys: into the branch beside it, out of its branch path, and
// along its path. Each takes the page's engine session first and the instruction as the panel
// knows it (rung, top-level index, published record number); each edit goes through the
// session's one edit path, so it is one step of the history and reloads the program.
#include <emscripten/bind.h>

#include <cstdint>

#include "bindings/engine_session.h"
#include "commands/branch_placement.h"

namespace rungwerk::bindings {

namespace {

enum class Placement { PlaceIn, TakeOut, InPath };

// `side` is -1 for left, 1 for right; false (nothing reloaded) when the step has nowhere to go.
bool place(EngineSession& session, Placement placement, int rungIndex, int elementIndex,
           std::uint32_t shown, int side) {
  const auto& program = session.program();
  const auto record = session.records().find(shown);
  if (!program || !record || rungIndex < 0 || elementIndex < 0 || (side != -1 && side != 1)) {
    return false;
  }
  const commands::InstructionPlace at{static_cast<std::size_t>(rungIndex),
                                      static_cast<std::size_t>(elementIndex),
                                      model::LadderElement(*record)};
  const commands::RungSide towards =
      side < 0 ? commands::RungSide::Left : commands::RungSide::Right;
  switch (placement) {
    case Placement::PlaceIn:
      return session.applyEdit("Into Branch", commands::placeInBranch(*program, at, towards));
    case Placement::TakeOut:
      return session.applyEdit("Out of Branch", commands::takeOutOfBranch(*program, at, towards));
    case Placement::InPath:
      return session.applyEdit("Move Element", commands::stepInPath(*program, at, towards));
  }
  return false;
}

bool placeInBranch(EngineSession& session, int rungIndex, int elementIndex, std::uint32_t shown,
                   int side) {
  return place(session, Placement::PlaceIn, rungIndex, elementIndex, shown, side);
}

bool takeOutOfBranch(EngineSession& session, int rungIndex, int elementIndex, std::uint32_t shown,
                     int side) {
  return place(session, Placement::TakeOut, rungIndex, elementIndex, shown, side);
}

bool stepInPath(EngineSession& session, int rungIndex, int elementIndex, std::uint32_t shown,
                int side) {
  return place(session, Placement::InPath, rungIndex, elementIndex, shown, side);
}

}  // namespace

}  // namespace rungwerk::bindings

EMSCRIPTEN_BINDINGS(rungwerk_branch_placement) {
  using namespace rungwerk::bindings;
  emscripten::function("placeInBranch", &placeInBranch);
  emscripten::function("takeOutOfBranch", &takeOutOfBranch);
  emscripten::function("stepInPath", &stepInPath);
}
