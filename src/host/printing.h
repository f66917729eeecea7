#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace rungwerk::host {

// The page prints with the web view's own window.print(), having stored the print's job (its
// printed pages) in its IndexedDB. The host prints nothing of the editor's view: it answers with
// GTK's print dialog, as a modal of the view's window (printers, "Print to File" for PDF, page
// set-up), and prints the job from a hidden print view of the page (see print_view.h), which
// starts while the dialog is open and goes when the dialog is cancelled. The page set-up and
// settings chosen last are offered again at the next print; the first print offers A4 portrait,
// the size the page lays its printed pages out for.
void attachPrinting(WebKitWebView* view);

// The page set-up the page lays its printed pages out for: A4 portrait with GTK's margins.
GtkPageSetup* newPrintedPageSetup();

}  // namespace rungwerk::host
