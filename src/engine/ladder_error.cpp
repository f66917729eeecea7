/*
 * Defines the engine's exceptions: each is a std::runtime_error that also carries a short name,
 * and each subclass builds its message from an address, or an operation tag and detail, and keeps
 * those parts.
 */
#include "engine/ladder_error.h"

namespace rungwerk::engine {

// Without a name, "LadderError" is used.
LadderError::LadderError(const std::string& message) : LadderError(message, "LadderError") {}

LadderError::LadderError(const std::string& message, std::string_view errorName)
    : std::runtime_error(message), name_(errorName) {}

std::string_view LadderError::name() const noexcept { return name_; }

InvalidMemoryAccessError::InvalidMemoryAccessError(std::string_view address)
    : LadderError("Invalid memory access at address: " + std::string(address),
                  "InvalidMemoryAccessError"),
      address_(address) {}

MathOperationError::MathOperationError(std::string_view operationTag, std::string_view detail)
    : LadderError(
          "Math operation error (" + std::string(operationTag) + "): " + std::string(detail),
          "MathOperationError"),
      operationTag_(operationTag),
      detail_(detail) {}

MalformedRecordError::MalformedRecordError(const std::string& message)
    : LadderError(message, "MalformedRecordError") {}

}  // namespace rungwerk::engine
