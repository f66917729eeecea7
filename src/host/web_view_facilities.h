#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace rungwerk::host {

// The interactive facilities the page relies on, in the app's own look:
//  - window.confirm() as a modal yes/no dialog of `window` (WebKit's own shows our internal
//    address in its title);
//  - downloads (the page's data: and blob: exports) offered in a Save dialog preset to the
//  Downloads
//    folder and the suggested name, confirming before an overwrite; cancel saves nothing; a
//    write that fails is reported in an error dialog naming the file and the reason;
//  - navigation kept inside the app: the page may only navigate within the app scheme, and a
//    data: or blob: address it opens is taken as a download, never shown.
// Drag and drop (text/plain, application/json) needs nothing beyond WebKit's own support.
void attachWebViewFacilities(WebKitWebView* view, GtkWindow* window);

// The download handling lives on the web context, which owns every download.
void attachDownloadHandling(WebKitWebContext* context, GtkWindow* window);

}  // namespace rungwerk::host
