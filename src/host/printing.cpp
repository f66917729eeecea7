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

gboolean onPrintMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                        gpointer data) {
  auto* view = WEBKIT_WEB_VIEW(data);
  if (!jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply, "A print takes its document as text");
    return TRUE;
  }
  const GCharPtr document(jsc_value_to_string(value));
  // Its process starts and the document loads while the dialog is open.
  PreparedPrint prepared = preparePrint(webkit_web_view_get_context(view), document.get());
  auto* object = G_OBJECT(view);
  auto* window = GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view)));
  // The page goes on running meanwhile; the dialog's loop keeps the window painting.
  auto choice = askHowToPrint(
      window, static_cast<GtkPrintSettings*>(g_object_get_data(object, kLastSettings)),
      static_cast<GtkPageSetup*>(g_object_get_data(object, kLastPageSetup)));
  const auto answer = GObjectPtr<JSCValue>::adopt(
      jsc_value_new_boolean(jsc_value_get_context(value), choice.has_value()));
  webkit_script_message_reply_return_value(reply, answer.get());
  if (!choice) return TRUE;
  g_object_set_data_full(object, kLastSettings, g_object_ref(choice->settings.get()),
                         g_object_unref);
  g_object_set_data_full(object, kLastPageSetup, g_object_ref(choice->pageSetup.get()),
                         g_object_unref);
  print(std::move(prepared), window, std::move(choice->settings), std::move(choice->pageSetup));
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
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  const std::string signal = std::string("script-message-with-reply-received::") + kPrintChannel;
  g_signal_connect_object(manager, signal.c_str(), G_CALLBACK(onPrintMessage), view,
                          static_cast<GConnectFlags>(0));
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kPrintChannel,
                                                                         nullptr);
  g_signal_connect(
      view, "print",
      G_CALLBACK(+[](WebKitWebView*, WebKitPrintOperation*, gpointer) -> gboolean { return TRUE; }),
      nullptr);
}

}  // namespace rungwerk::host
