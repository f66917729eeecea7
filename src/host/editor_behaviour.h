#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace rungwerk::host {

// Where the page comes from: the compiled-in files, or (development builds only) Vite's
// development server, whose hot reload needs reloads to work.
struct PageSource {
  std::string developmentServer;  // empty: the compiled-in files
};

// Keeps what a browser does out of the editor:
//  - no WebKit context menu ("Reload", "Back", "Stop" would throw the edited program away), except
//    the editing items (cut, copy, paste, select all) inside text fields;
//  - no reload, back or forward, whatever asks for it (keys, mouse buttons, menus).
// Connect it before attachWebViewFacilities: its navigation decision must be taken first.
void attachEditorBehaviour(WebKitWebView* view, const PageSource& source);

}  // namespace rungwerk::host
