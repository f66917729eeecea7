#include "host/page_lifecycle.h"

namespace rungwerk::host {
namespace {

// What the page tells the user itself when WebKit does not pass on its text.
constexpr const char* kUnsavedQuestion = "Discard unsaved changes?";

struct Closing {
  GtkWindow* window;
  // The page has been asked to close and has not answered yet.
  bool asked = false;
};

gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto* closing = static_cast<Closing*>(data);
  // A second close while the page still has not answered (it hangs): close without it.
  if (closing->asked) return FALSE;
  closing->asked = true;
  webkit_web_view_try_close(WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(closing->window))));
  return TRUE;
}

// The page agreed to close (no unsaved work, or the user discarded it).
void onClose(WebKitWebView*, gpointer data) {
  gtk_widget_destroy(GTK_WIDGET(static_cast<Closing*>(data)->window));
}

gboolean onBeforeUnloadDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  if (webkit_script_dialog_get_dialog_type(dialog) !=
      WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRMATION) {
    return FALSE;
  }
  auto* closing = static_cast<Closing*>(data);
  const char* text = webkit_script_dialog_get_message(dialog);
  GtkWidget* question = gtk_message_dialog_new(
      closing->window,
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s",
      text != nullptr && *text != '\0' ? text : kUnsavedQuestion);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question),
                                           "Changes that were not saved will be lost.");
  gtk_dialog_add_buttons(GTK_DIALOG(question), "_Cancel", GTK_RESPONSE_CANCEL, "_Discard",
                         GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
  gtk_window_set_title(GTK_WINDOW(question), gtk_window_get_title(closing->window));
  const bool discard = gtk_dialog_run(GTK_DIALOG(question)) == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(question);
  webkit_script_dialog_confirm_set_confirmed(dialog, discard);
  // Kept open: the next close asks the page again.
  if (!discard) closing->asked = false;
  return TRUE;
}

const char* terminationReason(WebKitWebProcessTerminationReason reason) {
  return reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "It ran out of memory."
                                                            : "It crashed.";
}

void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                            gpointer data) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // the host ended it on purpose
  auto* closing = static_cast<Closing*>(data);
  closing->asked = false;
  GtkWidget* message = gtk_message_dialog_new(
      closing->window,
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "The editor stopped unexpectedly");
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(message), "%s Changes that were not saved are lost. It will start again.",
      terminationReason(reason));
  gtk_window_set_title(GTK_WINDOW(message), gtk_window_get_title(closing->window));
  gtk_dialog_run(GTK_DIALOG(message));
  gtk_widget_destroy(message);
  webkit_web_view_reload(view);
}

}  // namespace

void attachPageLifecycle(WebKitWebView* view, GtkWindow* window) {
  auto* closing = new Closing{window};
  g_object_set_data_full(G_OBJECT(window), "rungwerk-closing", closing,
                         [](gpointer data) { delete static_cast<Closing*>(data); });
  g_signal_connect(window, "delete-event", G_CALLBACK(onDeleteEvent), closing);
  g_signal_connect(view, "close", G_CALLBACK(onClose), closing);
  g_signal_connect(view, "script-dialog", G_CALLBACK(onBeforeUnloadDialog), closing);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), closing);
}

}  // namespace rungwerk::host
