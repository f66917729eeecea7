#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "host/gobject_ptr.h"

namespace rungwerk::host {

// What to print and how: the printed document as a page of its own (its markup with the style
// rules it is drawn by; it runs no scripts), and the settings and page set-up to print it with.
struct PrintRequest {
  std::string document;
  GObjectPtr<GtkPrintSettings> settings;
  GObjectPtr<GtkPageSetup> pageSetup;
};

enum class PrintEnd { kPrinted, kFailed, kCancelled };

// Prints `request` from a web view of its own, never shown, in a web process of its own: WebKit
// draws a thousand rungs' pages for half a minute, and has no way to stop a print once it has
// begun, so the pages are drawn where stopping the process loses nothing, and the editor's page
// goes on answering meanwhile. Until the print ends, a small modal window of `window` says
// "Printing…" with a moving bar and a Cancel button (Escape too); a cancel stops the drawing
// process at once, says nothing more, and removes what the print had written to its output file.
// A print that fails (a PDF that cannot be written, a printer that refuses the job) says so in
// an error dialog of `window`, as a failed export does. `ended` is told how the print ended,
// once its windows have gone (after the error dialog has been answered).
void printInOwnView(WebKitWebContext* context, GtkWindow* window, PrintRequest request,
                    std::function<void(PrintEnd)> ended = {});

}  // namespace rungwerk::host
