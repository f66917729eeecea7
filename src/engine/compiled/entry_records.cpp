/*
 * Builds the record a caller sees by laying a timer's or counter's running values over its
 * element's fields; unset counter flags stay absent rather than false.
 */
#include "engine/compiled/entry_records.h"

namespace rungwerk::engine {

model::Object TimerState::fields() const {
  return element.fields().withField("accumulated", accumulated);
}

model::Object CounterState::fields() const {
  model::Object record = element.fields().withField("current", current);
  if (ov) record = record.withField("ov", *ov);
  if (und) record = record.withField("und", *und);
  return record;
}

}  // namespace rungwerk::engine
