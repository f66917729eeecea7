#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "host/gobject_ptr.h"

namespace rungwerk::host {

// A print from a web view of its own, never shown, in a web process of its own: WebKit draws a
// thousand rungs' pages for half a minute and has no way to stop a print once it has begun, so
// the pages are drawn where stopping the process loses nothing, and the editor's page goes on
// answering meanwhile.
class PrintView;
struct PrintViewDeleter {
  void operator()(PrintView* print) const;
};
// A print whose document is loading, not yet asked to print; dropped, it goes with its process.
using PreparedPrint = std::unique_ptr<PrintView, PrintViewDeleter>;

// Starts the view and its process and loads the page of `editor` in it as a print view, at once,
// so that this happens while the print dialog is open. The page stored the print's job (its
// printed pages) in its IndexedDB before it asked to print; the print view, on the same web
// context and so the same storage, takes that job and asks to print it in turn. A print view
// with nothing to print closes itself, its title saying why.
PreparedPrint preparePrint(WebKitWebView* editor);

enum class PrintEnd { kPrinted, kFailed, kCancelled };

// Prints `prepared` with `settings` and `pageSetup` as soon as its page asks to print. Until the
// print ends, a small modal window of `window` says "Printing…" with a moving bar and a Cancel
// button (Escape too); a cancel stops the drawing process at once, says nothing more, and
// removes what the print had written to its output file. A print that fails (a PDF that cannot
// be written, a printer that refuses the job, a print view that found nothing to print or did
// not load) says so in an error dialog of `window`, as a failed export does. `ended` is told how
// the print ended, once its windows have gone (after the error dialog has been answered).
void print(PreparedPrint prepared, GtkWindow* window, GObjectPtr<GtkPrintSettings> settings,
           GObjectPtr<GtkPageSetup> pageSetup, std::function<void(PrintEnd)> ended = {});

}  // namespace rungwerk::host
