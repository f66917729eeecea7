#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

namespace rungwerk::host {

struct WindowConfiguration {
  std::string label;
  std::string title;
  std::string startPage;
  int width = 0;
  int height = 0;
};

// The application's fixed configuration: decided when the executable is built, read nowhere else.
struct HostConfiguration {
  std::string productName;
  std::string version;
  std::string identifier;
  std::string description;
  WindowConfiguration window;
  std::span<const std::uint8_t> windowIcon;  // 32 x 32 RGBA, compiled in
  int windowIconSize = 0;
  std::array<std::string_view, 5> bundleIcons;
  // Development builds only: the address of Vite's development server, from which the page is
  // loaded instead of the compiled-in files. Empty in every shipped build.
  std::string developmentServer;
};

HostConfiguration buildHostConfiguration();

// The application identifier of a build: a development build (one that loads its page from
// `developmentServer`) carries the desktop's ".Devel" suffix, so that it runs beside the installed
// application instead of finding it as its running instance, and keeps storage of its own.
std::string applicationIdentifier(std::string_view developmentServer);

// Thrown when the configuration thread cannot be started; what() carries the system's reason.
class ConfigurationThreadError : public std::exception {
 public:
  explicit ConfigurationThreadError(std::string reason);
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

inline constexpr std::size_t kConfigurationThreadStack = 8 * 1024 * 1024;

// Builds the configuration on a thread of its own with an 8 MiB stack and waits for it, as the
// start-up sequence requires. Throws ConfigurationThreadError when the thread cannot be made;
// rethrows whatever building the configuration threw.
HostConfiguration buildHostConfigurationOnOwnThread();

}  // namespace rungwerk::host
