#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace rungwerk::engine {

// Every error the engine raises while evaluating an instruction derives from this class, so a
// single catch contains all of them. Each carries the name a log line shows before its message.
class LadderError : public std::runtime_error {
 public:
  explicit LadderError(const std::string& message);

  std::string_view name() const noexcept;

 protected:
  LadderError(const std::string& message, std::string_view errorName);

 private:
  std::string_view name_;
};

// An address that none of the data tables holds.
class InvalidMemoryAccessError : public LadderError {
 public:
  explicit InvalidMemoryAccessError(std::string_view address);

  const std::string& address() const noexcept { return address_; }

 private:
  std::string address_;
};

// A data instruction that cannot compute its result; the tag names the operation ("DIV", "SLC",
// "CMP", or the math element's own operator text).
class MathOperationError : public LadderError {
 public:
  MathOperationError(std::string_view operationTag, std::string_view detail);

  const std::string& operationTag() const noexcept { return operationTag_; }
  const std::string& detail() const noexcept { return detail_; }

 private:
  std::string operationTag_;
  std::string detail_;
};

// A record that lacks a field the engine needs to evaluate it, or holds one of the wrong type
// (a rung without a series, a branch without paths, a timer without a preset). Programs the
// editor makes never have one; a stored or hand-built program may.
class MalformedRecordError : public LadderError {
 public:
  explicit MalformedRecordError(const std::string& message);
};

}  // namespace rungwerk::engine
