#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace rungwerk::host {

// The page prints with the web view's own window.print(): WebKit hands the request to the host,
// which shows GTK's print dialog as a modal of `window` (printers, "Print to File" for PDF, page
// set-up). The page set-up and settings chosen last are offered again at the next print; the
// first print offers A4 portrait, the size the page lays its printed pages out for.
void attachPrinting(WebKitWebView* view, GtkWindow* window);

// Follows a print once it has been asked for. While WebKit draws the pages (a program of a
// thousand rungs takes it a while, and the page cannot answer meanwhile), a small window of
// `window` says "Printing…" with a moving bar; it closes when the print ends. A print that
// fails (a PDF that cannot be written, a printer that refuses the job) says so in an error
// dialog of `window`, as a failed export does.
void followPrint(WebKitPrintOperation* operation, GtkWindow* window);

// The page set-up the page lays its printed pages out for: A4 portrait with GTK's margins.
GtkPageSetup* newPrintedPageSetup();

}  // namespace rungwerk::host
