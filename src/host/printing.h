#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace rungwerk::host {

// The page hands a print over as a document of its own (its printed pages, with the style rules
// they are drawn by) on the message channel `print`. The host answers with GTK's print dialog,
// as a modal of the view's window (printers, "Print to File" for PDF, page set-up), tells the
// page once the dialog has been answered, and prints the document in a web view of its own (see
// print_view.h) when the answer is Print. The page set-up and settings chosen last are offered
// again at the next print; the first print offers A4 portrait, the size the page lays its
// printed pages out for. The page's own window.print() prints nothing: it would print the editor.
void attachPrinting(WebKitWebView* view);

// The name of the page's message channel for prints.
inline constexpr const char* kPrintChannel = "print";

// The page set-up the page lays its printed pages out for: A4 portrait with GTK's margins.
GtkPageSetup* newPrintedPageSetup();

}  // namespace rungwerk::host
