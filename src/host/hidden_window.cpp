/*
 * Keeps a page's timers at full pace while it is hidden, and takes the web view off screen while
 * its window is fully covered. The timer part scans WebKit's feature list and disables hidden-page
 * timer throttling on the view's settings. The covering part enables visibility events on the
 * window and connects a handler. On full obscuring, that handler unmaps the view and records
 * whether it held the window's focus. When any part shows again, it remaps the view and restores
 * that focus. The handler's `Covering` state is heap-allocated per connection and deleted by its
 * destroy notify.
 */
#include "host/hidden_window.h"

#include <string_view>

namespace rungwerk::host {
namespace {

struct Covering {
  GtkWidget* view;
  // The web view had the window's focus when the window was covered.
  bool hadFocus = false;
};

gboolean onVisibility(GtkWidget* window, GdkEventVisibility* event, gpointer data) {
  auto* covering = static_cast<Covering*>(data);
  GtkWidget* view = covering->view;
  const bool covered = event->state == GDK_VISIBILITY_FULLY_OBSCURED;
  const bool shown = gtk_widget_get_child_visible(view);
  // The `shown` check skips repeated covered events, so `hadFocus` is recorded only once and is
  // not overwritten while the view is already hidden.
  if (covered && shown) {
    covering->hadFocus = gtk_window_get_focus(GTK_WINDOW(window)) == view;
    // Unmapped, the web view tells its page that it is hidden; its size and place stay.
    gtk_widget_set_child_visible(view, FALSE);
  } else if (!covered && !shown) {
    gtk_widget_set_child_visible(view, TRUE);
    if (covering->hadFocus) gtk_widget_grab_focus(view);
  }
  // FALSE lets other handlers also receive the visibility event.
  return FALSE;
}

}  // namespace

void keepTimerPaceWhileHidden(WebKitWebView* view) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  WebKitFeatureList* features = webkit_settings_get_all_features();
  // The feature is found by its identifier string. The list is owned here and released afterwards.
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (std::string_view(webkit_feature_get_identifier(feature)) ==
        "HiddenPageDOMTimerThrottling") {
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
  }
  webkit_feature_list_unref(features);
}

void hidePageWhileCovered(GtkWindow* window, WebKitWebView* view) {
  gtk_widget_add_events(GTK_WIDGET(window), GDK_VISIBILITY_NOTIFY_MASK);
  auto* covering = new Covering{GTK_WIDGET(view)};
  g_signal_connect_data(
      window, "visibility-notify-event", G_CALLBACK(onVisibility), covering,
      +[](gpointer data, GClosure*) { delete static_cast<Covering*>(data); }, GConnectFlags{});
}

}  // namespace rungwerk::host
