/*
 * Returns the core library's version string.
 */
#include "model/version.h"

namespace rungwerk::model {

std::string coreVersion() { return "0.1.0"; }

}  // namespace rungwerk::model
