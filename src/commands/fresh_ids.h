#pragma once

#include <cstdint>

#include "model/ladder_element.h"
#include "model/rung.h"

namespace rungwerk::commands {

// Copies that stand beside their original (a duplicated or pasted rung or instruction) get ids
// of their own: the rung's "rung-" id and every branch's "branch-" id at any depth, formed from
// the clock reading as new records are. Successive ids of one copy count on from `now`, so two
// branches of one copy never share an id. Timer and counter instance ids are kept: they name
// the instance the program addresses, as an address does. Every record of the copy is new.
class FreshIds {
 public:
  explicit FreshIds(std::int64_t now) : next_(now) {}

  model::Rung renew(const model::Rung& rung);
  model::LadderElement renew(const model::LadderElement& element);

 private:
  model::Series renew(const model::Series& series);
  std::string nextId(const char* prefix);

  std::int64_t next_;
};

}  // namespace rungwerk::commands
