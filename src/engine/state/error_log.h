#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rungwerk::engine {

// What the log receives about the error that was contained: its class name and its message, as
// a console shows an exception object next to the text.
struct LoggedError {
  std::string name;
  std::string message;
};

// Where the engine writes the errors it contains. In the page this is the console's error log;
// tests collect the lines. The engine never shows an error to the user.
using ErrorLog = std::function<void(std::string_view text, const LoggedError& error)>;

}  // namespace rungwerk::engine
