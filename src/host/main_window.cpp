/*
 * Builds the main window: a GTK top-level holding a WebKit view whose web context stores data
 * under folders named after the application identifier. The constructor creates the context,
 * window and view, attaches the host's behaviours to them, applies the configured title, size and
 * icon, shows the window and then loads the start page from either the app scheme or the
 * development server. The window and view are owned by GTK after construction; the class keeps
 * only the context reference and raw pointers.
 */
#include "host/main_window.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "host/editor_behaviour.h"
#include "host/hidden_window.h"
#include "host/page_lifecycle.h"
#include "host/page_rendering.h"
#include "host/printing.h"
#include "host/scheme_handler.h"
#include "host/web_view_facilities.h"

namespace rungwerk::host {
namespace {

// Joins a base folder and the identifier with g_build_filename, e.g. "/home/u/.local/share" and
// "com.rungwerk.app" give "/home/u/.local/share/com.rungwerk.app"; GCharPtr frees GLib's string
// once it is copied.
std::string underUserDirectory(const char* base, const std::string& identifier) {
  const GCharPtr path(g_build_filename(base, identifier.c_str(), nullptr));
  return path.get();
}

// Data and cache folders are keyed on the identifier, so a ".Devel" build keeps storage apart from
// the installed one.
GObjectPtr<WebKitWebContext> makeContext(const HostConfiguration& configuration) {
  const std::string data = pageDataDirectory(configuration);
  const std::string cache = underUserDirectory(g_get_user_cache_dir(), configuration.identifier);
  const auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  return GObjectPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(manager.get()));
}

void setIcon(GtkWindow* window, const HostConfiguration& configuration) {
  const int size = configuration.windowIconSize;
  // The pixbuf borrows the compiled-in pixels; they live as long as the process.
  const auto icon = GObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_data(configuration.windowIcon.data(), GDK_COLORSPACE_RGB, TRUE, 8, size,
                               size, size * 4, nullptr, nullptr));
  gtk_window_set_icon(window, icon.get());
  gtk_window_set_default_icon(icon.get());  // the dialogs carry it too
}

}  // namespace

std::string pageDataDirectory(const HostConfiguration& configuration) {
  return underUserDirectory(g_get_user_data_dir(), configuration.identifier);
}

// Members are initialised in declaration order, so style_ is ready first and context_ exists
// before view_ is created with it.
MainWindow::MainWindow(GtkApplication* application, const HostConfiguration& configuration,
                       const AssetTable& assets)
    : context_(makeContext(configuration)),
      window_(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      view_(WEBKIT_WEB_VIEW(
          g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), nullptr))) {
  // With a null application the window is not tied to any application.
  if (application != nullptr) gtk_window_set_application(window_, application);
  // The configured label becomes the widget name, which is how "main" is found on the window.
  gtk_widget_set_name(GTK_WIDGET(window_), configuration.window.label.c_str());
  // The scheme is registered on the context before any load, so the start page under kAppOrigin
  // can be served.
  registerAppScheme(context_.get(), assets);
  attachDownloadHandling(context_.get(), window_);
  attachEditorBehaviour(view_, PageSource{configuration.developmentServer});
  attachWebViewFacilities(view_, window_);
  attachPrinting(view_);
  drawPageWithoutGpu(view_);
  holdUndrawnPulses(view_);
  holdRunningDotPulse(view_);

  gtk_window_set_title(window_, configuration.window.title.c_str());
  gtk_window_set_default_size(window_, configuration.window.width, configuration.window.height);
  setIcon(window_, configuration);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  attachPageLifecycle(view_, window_);
  keepTimerPaceWhileHidden(view_);
  hidePageWhileCovered(window_, view_);

  const std::string& server = configuration.developmentServer;
  const std::string start =
      (server.empty() ? std::string(kAppOrigin) : server) + "/" + configuration.window.startPage;
  // Shown first: the window maps while the web context sets up and the page's processes start.
  gtk_widget_show_all(GTK_WIDGET(window_));
  webkit_web_view_load_uri(view_, start.c_str());
}

}  // namespace rungwerk::host
