// Rungwerk's desktop host: builds the fixed configuration, opens window "main" with the
// compiled-in page, and runs GTK's event loop until the window is closed.

#include <gtk/gtk.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>

#include "host/asset_table.h"
#include "host/gobject_ptr.h"
#include "host/host_configuration.h"
#include "host/main_window.h"
#include "host/page_rendering.h"

namespace {

constexpr int kFailureStatus = 101;

struct Running {
  const rungwerk::host::HostConfiguration& configuration;
  const rungwerk::host::AssetTable& assets;
  std::optional<rungwerk::host::MainWindow> window;
};

int failWhileRunning(const char* description) {
  std::cerr << "error while running the application: " << description << '\n';
  return kFailureStatus;
}

}  // namespace

int main() {
  using namespace rungwerk::host;

  HostConfiguration configuration;
  try {
    configuration = buildHostConfigurationOnOwnThread();
  } catch (const ConfigurationThreadError& error) {
    std::cerr << error.what() << '\n';
    return kFailureStatus;
  } catch (const std::exception& error) {
    std::cerr << "the application context failed during creation: " << error.what() << '\n';
    return kFailureStatus;
  }

  leaveDmaBufRendererOff();

  // The window's X11 class (WM_CLASS) and Wayland app id are the application identifier, which is
  // also the desktop entry's name: desktops match the window to the entry and show its icon.
  g_set_prgname(configuration.identifier.c_str());

  // GtkApplication would exit on its own with status 1 when there is no display; check first so
  // the failure is reported as ours.
  if (!gtk_init_check(nullptr, nullptr)) return failWhileRunning("cannot open the display");
  // GTK's start-up capitalised the class from the program name: set it as it is.
  gdk_set_program_class(configuration.identifier.c_str());

  const AssetTable assets(compiledAssets());
  Running running{configuration, assets, std::nullopt};
  const auto application = GObjectPtr<GtkApplication>::adopt(
      gtk_application_new(configuration.identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  // One instance: a second launch activates this one, which brings its window forward.
  g_signal_connect(application.get(), "activate",
                   G_CALLBACK(+[](GtkApplication* app, gpointer data) {
                     auto* state = static_cast<Running*>(data);
                     if (state->window) {
                       gtk_window_present(state->window->window());
                     } else {
                       state->window.emplace(app, state->configuration, state->assets);
                     }
                   }),
                   &running);

  // No command-line arguments of our own: GTK sees none either.
  const int status = g_application_run(G_APPLICATION(application.get()), 0, nullptr);
  if (status != 0) return failWhileRunning("the event loop ended with a failure");
  return EXIT_SUCCESS;
}
