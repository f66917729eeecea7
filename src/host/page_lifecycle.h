#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace rungwerk::host {

// How the window ends and how it recovers, so that no work is lost without a word:
//  - closing the window first asks the page's unload guard; a page with unsaved work has its
//    question put in a native dialog of the window (Discard / Cancel), a page without closes at
//    once; a reload that the page questions is asked the same way;
//  - a close while one is under way waits for it; a page that does not answer within a few
//    seconds (it hangs) gets a native notice instead (Wait / Discard), never an unasked close;
//  - a web process that ends unexpectedly is reported in a dialog and the page is loaded again.
void attachPageLifecycle(WebKitWebView* view, GtkWindow* window);

}  // namespace rungwerk::host
