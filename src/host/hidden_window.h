#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace rungwerk::host {

// A window that nobody can see does no drawing, and the program in it runs on.

// WebKit slows the timers of a hidden page down to about one a second, which would slow a
// running program's scans (its run timer fires once per cycle time) ten times while the window
// is minimised. The page's timers keep their pace; drawing stays off while hidden.
void keepTimerPaceWhileHidden(WebKitWebView* view);

// WebKitGTK already hides the page (document
// hidden, painting and animation frames stopped) when the window is minimised, or when the
// window manager marks it hidden, as on another workspace; it does not for a window that other
// windows cover completely. On an X11 desktop without compositing, where the X server reports
// that, the web view is taken off the screen while the window stays fully covered and put back,
// with the keyboard focus it had, as soon as any part of the window shows again. (Compositing
// desktops and Wayland report no covering to programs.)
void hidePageWhileCovered(GtkWindow* window, WebKitWebView* view);

}  // namespace rungwerk::host
