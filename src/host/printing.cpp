#include "host/printing.h"

#include "host/gobject_ptr.h"

namespace rungwerk::host {
namespace {

// Kept on the web view, so they live exactly as long as the view that prints with them.
constexpr const char* kLastSettings = "rungwerk-print-settings";
constexpr const char* kLastPageSetup = "rungwerk-page-setup";

void onPrintFailed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* window = GTK_WINDOW(data);
  GtkWidget* message = gtk_message_dialog_new(
      window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "The program was not printed");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s", error->message);
  gtk_window_set_title(GTK_WINDOW(message), gtk_window_get_title(window));
  gtk_dialog_run(GTK_DIALOG(message));
  gtk_widget_destroy(message);
}

gboolean onPrint(WebKitWebView* view, WebKitPrintOperation* operation, gpointer data) {
  auto* window = GTK_WINDOW(data);
  auto* object = G_OBJECT(view);
  auto* settings = static_cast<GtkPrintSettings*>(g_object_get_data(object, kLastSettings));
  auto* pageSetup = static_cast<GtkPageSetup*>(g_object_get_data(object, kLastPageSetup));
  const auto firstPageSetup =
      GObjectPtr<GtkPageSetup>::adopt(pageSetup == nullptr ? newPrintedPageSetup() : nullptr);
  webkit_print_operation_set_page_setup(operation,
                                        pageSetup != nullptr ? pageSetup : firstPageSetup.get());
  if (settings != nullptr) webkit_print_operation_set_print_settings(operation, settings);
  reportPrintFailure(operation, window);
  // The page waits in window.print() until this returns; the dialog's loop keeps the window
  // painting meanwhile, and WebKit draws the pages once the dialog has been answered.
  if (webkit_print_operation_run_dialog(operation, window) ==
      WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    g_object_set_data_full(object, kLastSettings,
                           g_object_ref(webkit_print_operation_get_print_settings(operation)),
                           g_object_unref);
    g_object_set_data_full(object, kLastPageSetup,
                           g_object_ref(webkit_print_operation_get_page_setup(operation)),
                           g_object_unref);
  }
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

void reportPrintFailure(WebKitPrintOperation* operation, GtkWindow* window) {
  g_signal_connect(operation, "failed", G_CALLBACK(onPrintFailed), window);
}

void attachPrinting(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect(view, "print", G_CALLBACK(onPrint), window);
}

}  // namespace rungwerk::host
