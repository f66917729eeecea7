/*
 * Builds the application's fixed configuration and checks the compiled-in window icon before
 * handing it out. applicationIdentifier picks the desktop identifier from whether a development
 * server is set, and buildHostConfiguration fills every field from literals and that identifier.
 * buildHostConfigurationOnOwnThread runs buildHostConfiguration on a new pthread with an 8 MiB
 * stack, collects either its result or its exception in a ThreadJob on the caller's stack, joins,
 * and then returns or rethrows on the calling thread.
 */
#include "host/host_configuration.h"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>

#include "host/window_icon.h"

namespace rungwerk::host {

std::string applicationIdentifier(std::string_view developmentServer) {
  const std::string shipped = "com.rungwerk.app";
  return developmentServer.empty() ? shipped : shipped + ".Devel";
}

HostConfiguration buildHostConfiguration() {
  const std::span<const std::uint8_t> icon = windowIconPixels();
  // The icon must hold kWindowIconSize squared pixels of 4 bytes each; at 32 that is 32 * 32 * 4 =
  // 4096 bytes, and any other length throws before a configuration exists.
  if (icon.size() != static_cast<std::size_t>(kWindowIconSize * kWindowIconSize * 4)) {
    throw std::runtime_error("the compiled-in window icon is not 32 x 32 RGBA");
  }
  return HostConfiguration{
      .productName = "Rungwerk",
      .version = "0.1.0",
      .identifier = applicationIdentifier(RUNGWERK_DEV_SERVER),
      .description = "Rungwerk Professional Tool",
      .window = {.label = "main",
                 .title = "Rungwerk",
                 .startPage = "index.html",
                 .width = 1200,
                 .height = 800},
      .windowIcon = icon,
      .windowIconSize = kWindowIconSize,
      .bundleIcons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                      "icons/icon.icns", "icons/icon.ico"},
      .developmentServer = RUNGWERK_DEV_SERVER,
  };
}

ConfigurationThreadError::ConfigurationThreadError(std::string reason)
    : message_("unable to create thread with 8MiB stack: " + std::move(reason)) {}

namespace {

// Filled by the worker thread and read by the caller only after pthread_join, so neither side
// touches it while the other may; exactly one of the two fields is set.
struct ThreadJob {
  std::optional<HostConfiguration> result;
  std::exception_ptr failure;
};

// An exception may not leave a thread's start function, so every one is caught here and carried
// back as an exception_ptr.
void* runJob(void* argument) {
  auto* job = static_cast<ThreadJob*>(argument);
  try {
    job->result = buildHostConfiguration();
  } catch (...) {
    job->failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

HostConfiguration buildHostConfigurationOnOwnThread() {
  pthread_attr_t attributes;
  if (const int error = pthread_attr_init(&attributes); error != 0) {
    throw ConfigurationThreadError(std::strerror(error));
  }
  ThreadJob job;
  pthread_t thread;
  // If setting the stack size fails, creation is skipped and that error is reported instead.
  int error = pthread_attr_setstacksize(&attributes, kConfigurationThreadStack);
  if (error == 0) error = pthread_create(&thread, &attributes, runJob, &job);
  // The attributes are destroyed on both paths, before any throw, so none leak.
  pthread_attr_destroy(&attributes);
  if (error != 0) throw ConfigurationThreadError(std::strerror(error));
  pthread_join(thread, nullptr);
  if (job.failure) std::rethrow_exception(job.failure);
  // Without a recorded failure runJob has assigned result, so dereferencing it here is always on
  // an engaged optional.
  return std::move(*job.result);
}

}  // namespace rungwerk::host
