#include "host/page_lifecycle.h"

#include <jsc/jsc.h>

#include <string_view>

#include "host/gobject_ptr.h"

namespace rungwerk::host {
namespace {

// What the page tells the user itself when WebKit does not pass on its text.
constexpr const char* kUnsavedQuestion = "Discard unsaved changes?";

// Asks the page's unload guard whether leaving needs a question, and which: the guard cancels
// the event and writes its question into `detail`. An empty answer lets the window close.
// (WebKit's own try-close gives a page only 50 ms to answer before it closes anyway, too short
// under load; this asks without a limit, and a second close does not wait.)
constexpr const char* kUnsavedProbe =
    "const probe = new CustomEvent('unsaved-changes-probe', { cancelable: true, detail: {} });"
    "window.dispatchEvent(probe);"
    "return probe.defaultPrevented ? String(probe.detail.question || ' ') : '';";

struct Closing {
  explicit Closing(GtkWindow* of)
      : window(of), pending(GObjectPtr<GCancellable>::adopt(g_cancellable_new())) {}
  ~Closing() { g_cancellable_cancel(pending.get()); }
  Closing(const Closing&) = delete;
  Closing& operator=(const Closing&) = delete;

  GtkWindow* window;
  GObjectPtr<GCancellable> pending;
  // The page has been asked and has not answered yet.
  bool asking = false;
};

// Asks in a modal dialog of the window; true when the user discards the changes.
bool confirmDiscard(GtkWindow* window, const char* text) {
  GtkWidget* question = gtk_message_dialog_new(
      window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s",
      text != nullptr && *text != '\0' && std::string_view(text) != " " ? text : kUnsavedQuestion);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question),
                                           "Changes that were not saved will be lost.");
  gtk_dialog_add_buttons(GTK_DIALOG(question), "_Cancel", GTK_RESPONSE_CANCEL, "_Discard",
                         GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
  gtk_window_set_title(GTK_WINDOW(question), gtk_window_get_title(window));
  const bool discard = gtk_dialog_run(GTK_DIALOG(question)) == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(question);
  return discard;
}

void onProbed(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                          result, &error);
  if (value == nullptr) {
    const bool windowGone = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_error_free(error);
    if (windowGone) return;
  }
  auto* closing = static_cast<Closing*>(data);
  const GCharPtr question(value != nullptr ? jsc_value_to_string(value) : nullptr);
  if (value != nullptr) g_object_unref(value);
  // A page that cannot answer (it has gone) has nothing to lose.
  if (!question || *question == '\0' || confirmDiscard(closing->window, question.get())) {
    gtk_widget_destroy(GTK_WIDGET(closing->window));
    return;
  }
  closing->asking = false;  // kept open: the next close asks again
}

gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto* closing = static_cast<Closing*>(data);
  // A second close while the page still has not answered (it hangs): close without it.
  if (closing->asking) return FALSE;
  closing->asking = true;
  webkit_web_view_call_async_javascript_function(
      WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(closing->window))), kUnsavedProbe, -1, nullptr,
      nullptr, nullptr, closing->pending.get(), onProbed, closing);
  return TRUE;
}

// The page closed itself.
void onClose(WebKitWebView*, gpointer data) {
  gtk_widget_destroy(GTK_WIDGET(static_cast<Closing*>(data)->window));
}

// A reload or navigation that the page's unload guard questions.
gboolean onBeforeUnloadDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    return FALSE;
  }
  const bool discard =
      confirmDiscard(static_cast<Closing*>(data)->window, webkit_script_dialog_get_message(dialog));
  webkit_script_dialog_confirm_set_confirmed(dialog, discard);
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
  closing->asking = false;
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
