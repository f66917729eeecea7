#pragma once

#include <string>

namespace rungwerk::model {

// Why a document was not read: what is wrong and where, in one line of English, such as
// `line 3, column 14: expected ',' or '}'` or `rungs[2].series[0]: "type" is missing`.
struct DocumentError {
  std::string message;
  friend bool operator==(const DocumentError&, const DocumentError&) = default;
};

}  // namespace rungwerk::model
