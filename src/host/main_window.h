#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "host/asset_table.h"
#include "host/desktop_style.h"
#include "host/gobject_ptr.h"
#include "host/host_configuration.h"

namespace rungwerk::host {

// Where the page's persistent storage (IndexedDB, localStorage) lives: a folder named after the
// application identifier under the user's XDG data directory, so it survives restarts.
std::string pageDataDirectory(const HostConfiguration& configuration);

// Window "main": a top-level window with the configured title, size and icon, holding the web
// view that shows the compiled-in page. Every other window attribute keeps GTK's default.
// `application` may be null (the window then keeps no application running).
class MainWindow {
 public:
  MainWindow(GtkApplication* application, const HostConfiguration& configuration,
             const AssetTable& assets);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* window() const { return window_; }
  WebKitWebView* webView() const { return view_; }

 private:
  // First, so that the page's first paint is already in the desktop's style.
  DesktopStyle style_;
  GObjectPtr<WebKitWebContext> context_;
  GtkWindow* window_;    // owned by GTK's toplevel list until destroyed
  WebKitWebView* view_;  // owned by window_
};

}  // namespace rungwerk::host
