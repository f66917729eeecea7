#include "host/printing.h"

#include <gtk/gtkunixprint.h>

#include <optional>
#include <string>
#include <utility>

#include "host/gobject_ptr.h"
#include "host/print_view.h"

namespace rungwerk::host {
namespace {

// Kept on the web view, so they live exactly as long as the view that prints with them.
constexpr const char* kLastSettings = "rungwerk-print-settings";
constexpr const char* kLastPageSetup = "rungwerk-page-setup";

struct PrintChoice {
  GObjectPtr<GtkPrintSettings> settings;
  GObjectPtr<GtkPageSetup> pageSetup;
};

// GTK's print dialog, offering `last` (or A4 portrait at first); empty when it was cancelled.
std::optional<PrintChoice> askHowToPrint(GtkWindow* window, GtkPrintSettings* lastSettings,
                                         GtkPageSetup* lastPageSetup) {
  GtkWidget* widget = gtk_print_unix_dialog_new(nullptr, window);
  auto* dialog = GTK_PRINT_UNIX_DIALOG(widget);
  gtk_window_set_modal(GTK_WINDOW(widget), TRUE);
  // What WebKit does itself as it draws the pages; the rest is the printer's.
  gtk_print_unix_dialog_set_manual_capabilities(
      dialog,
      static_cast<GtkPrintCapabilities>(
          GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES |
          GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_REVERSE | GTK_PRINT_CAPABILITY_SCALE |
          GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT));
  // Never without settings: GTK's file printer expects some to be there.
  const auto settings = lastSettings != nullptr
                            ? GObjectPtr<GtkPrintSettings>::retain(lastSettings)
                            : GObjectPtr<GtkPrintSettings>::adopt(gtk_print_settings_new());
  gtk_print_unix_dialog_set_settings(dialog, settings.get());
  const auto pageSetup = lastPageSetup != nullptr
                             ? GObjectPtr<GtkPageSetup>::retain(lastPageSetup)
                             : GObjectPtr<GtkPageSetup>::adopt(newPrintedPageSetup());
  gtk_print_unix_dialog_set_page_setup(dialog, pageSetup.get());
  gtk_print_unix_dialog_set_embed_page_setup(dialog, TRUE);

  std::optional<PrintChoice> choice;
  if (gtk_dialog_run(GTK_DIALOG(widget)) == GTK_RESPONSE_OK) {
    auto chosen = GObjectPtr<GtkPrintSettings>::adopt(gtk_print_unix_dialog_get_settings(dialog));
    if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog)) {
      gtk_print_settings_set_printer(chosen.get(), gtk_printer_get_name(printer));
    }
    choice =
        PrintChoice{std::move(chosen),
                    GObjectPtr<GtkPageSetup>::retain(gtk_print_unix_dialog_get_page_setup(dialog))};
  }
  gtk_widget_destroy(widget);
  return choice;
}

// Once the page's window.print() has returned: the page goes on meanwhile, free to take down the
// printed pages it drew for a browser's print, while the dialog's loop keeps the window painting.
gboolean askAndPrint(gpointer data) {
  auto* view = WEBKIT_WEB_VIEW(data);
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (gtk_widget_in_destruction(GTK_WIDGET(view)) || !GTK_IS_WINDOW(toplevel))
    return G_SOURCE_REMOVE;
  auto* window = GTK_WINDOW(toplevel);
  // Its process starts and the page reads its job while the dialog is open.
  PreparedPrint prepared = preparePrint(view);
  auto* object = G_OBJECT(view);
  auto choice = askHowToPrint(
      window, static_cast<GtkPrintSettings*>(g_object_get_data(object, kLastSettings)),
      static_cast<GtkPageSetup*>(g_object_get_data(object, kLastPageSetup)));
  if (!choice) return G_SOURCE_REMOVE;
  g_object_set_data_full(object, kLastSettings, g_object_ref(choice->settings.get()),
                         g_object_unref);
  g_object_set_data_full(object, kLastPageSetup, g_object_ref(choice->pageSetup.get()),
                         g_object_unref);
  print(std::move(prepared), window, std::move(choice->settings), std::move(choice->pageSetup));
  return G_SOURCE_REMOVE;
}

// Never the editor's view itself: the print is the job the page stored, printed by a view of
// its own.
gboolean onPrint(WebKitWebView* view, WebKitPrintOperation*, gpointer) {
  g_idle_add_full(G_PRIORITY_DEFAULT, askAndPrint, g_object_ref(view), g_object_unref);
  return TRUE;
}

}  // namespace

GtkPageSetup* newPrintedPageSetup() {
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size_and_default_margins(setup, a4);
  gtk_paper_size_free(a4);
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  return setup;
}

void attachPrinting(WebKitWebView* view) {
  g_signal_connect(view, "print", G_CALLBACK(onPrint), nullptr);
}

}  // namespace rungwerk::host
