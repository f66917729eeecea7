#pragma once

#include <gio/gio.h>

#include "host/gobject_ptr.h"
#include "host/page_style.h"

namespace rungwerk::host {

// Follows the desktop's dark style and high-contrast setting for as long as it lives, and passes
// them to every web view through GtkSettings: GTK's own dark preference and high-contrast theme
// are what WebKitGTK reports to the page as prefers-color-scheme and prefers-contrast.
//
// The settings portal (org.freedesktop.portal.Settings on the session bus) is asked without
// waiting, so a slow or missing portal never holds the window back; until it answers, and
// without one, GTK's own settings decide. A change the portal reports (SettingChanged) restyles
// the page while it runs.
class DesktopStyle {
 public:
  DesktopStyle();
  ~DesktopStyle();
  DesktopStyle(const DesktopStyle&) = delete;
  DesktopStyle& operator=(const DesktopStyle&) = delete;

  PageStyle current() const { return choosePageStyle(appearance_); }

 private:
  static void onBus(GObject* source, GAsyncResult* result, gpointer self);
  static void onRead(GObject* source, GAsyncResult* result, gpointer self);
  static void onChanged(GDBusConnection* bus, const char* sender, const char* path,
                        const char* interface, const char* signal, GVariant* parameters,
                        gpointer self);
  void read(const char* key);
  void take(const char* key, GVariant* value);
  void apply() const;
  static void setGtkSettings(const GtkStyleSettings& wanted);

  DesktopAppearance appearance_;
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GDBusConnection> bus_;
  guint subscription_ = 0;
};

}  // namespace rungwerk::host
