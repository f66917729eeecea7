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

// The progress window: modal, so that nothing is edited into a page that is being printed.
GtkWidget* newProgressWindow(GtkWindow* window) {
  GtkWidget* progress = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(progress, "print-progress");
  auto* shown = GTK_WINDOW(progress);
  gtk_window_set_title(shown, gtk_window_get_title(window));
  gtk_window_set_transient_for(shown, window);
  gtk_window_set_modal(shown, TRUE);
  gtk_window_set_destroy_with_parent(shown, TRUE);
  gtk_window_set_deletable(shown, FALSE);
  gtk_window_set_resizable(shown, FALSE);
  gtk_window_set_type_hint(shown, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_position(shown, GTK_WIN_POS_CENTER_ON_PARENT);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_container_set_border_width(GTK_CONTAINER(box), 18);
  GtkWidget* label = gtk_label_new("Printing…");
  gtk_widget_set_halign(label, GTK_ALIGN_START);
  GtkWidget* bar = gtk_progress_bar_new();
  gtk_widget_set_size_request(bar, 280, -1);
  gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(progress), box);

  // WebKit tells nothing of the pages as it draws them: the bar only shows that it is at work.
  const guint pulse = g_timeout_add(
      100,
      +[](gpointer data) -> gboolean {
        gtk_progress_bar_pulse(GTK_PROGRESS_BAR(data));
        return G_SOURCE_CONTINUE;
      },
      bar);
  g_signal_connect(bar, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer source) {
                     g_source_remove(GPOINTER_TO_UINT(source));
                   }),
                   GUINT_TO_POINTER(pulse));
  gtk_widget_show_all(progress);
  return progress;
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
  // The page waits in window.print() until this returns; the dialog's loop keeps the window
  // painting meanwhile, and WebKit draws the pages once the dialog has been answered.
  if (webkit_print_operation_run_dialog(operation, window) ==
      WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    followPrint(operation, window);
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

void followPrint(WebKitPrintOperation* operation, GtkWindow* window) {
  GtkWidget* progress = newProgressWindow(window);
  // "finished" follows "failed" too; the progress window goes first, before the error dialog.
  for (const char* end : {"failed", "finished"}) {
    g_signal_connect_object(operation, end, G_CALLBACK(gtk_widget_destroy), progress,
                            G_CONNECT_SWAPPED);
  }
  g_signal_connect(operation, "failed", G_CALLBACK(onPrintFailed), window);
}

void attachPrinting(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect(view, "print", G_CALLBACK(onPrint), window);
}

}  // namespace rungwerk::host
