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
// under load; this waits for the answer, and tells the user when it does not come.)
constexpr const char* kUnsavedProbe =
    "const probe = new CustomEvent('unsaved-changes-probe', { cancelable: true, detail: {} });"
    "window.dispatchEvent(probe);"
    "return probe.defaultPrevented ? String(probe.detail.question || ' ') : '';";

// How long a page may take to answer the close before the user is told it does not answer: long
// enough for a busy page on a loaded machine, as short as a desktop's own "not responding" check.
constexpr guint kPageAnswerSeconds = 5;

// Where a close stands. Every close while one is under way waits for it: a window that closed
// on the second click would drop the page's question unasked.
enum class CloseStep {
  kOpen,            // nothing under way
  kAwaitingPage,    // the page has been asked whether closing needs a question
  kAskingUser,      // the page's question is shown
  kPageSilent,      // the page has not answered in time: the user is asked whether to wait
  kWaitingForPage,  // the user chose to wait for the page
};

struct Closing {
  explicit Closing(GtkWindow* of) : window(of) {}
  ~Closing() {
    if (pending) g_cancellable_cancel(pending.get());
    if (silenceTimer != 0) g_source_remove(silenceTimer);
  }
  Closing(const Closing&) = delete;
  Closing& operator=(const Closing&) = delete;

  GtkWindow* window;
  CloseStep step = CloseStep::kOpen;
  // The probe on its way to the page, cancelled when its answer no longer matters.
  GObjectPtr<GCancellable> pending;
  guint silenceTimer = 0;
  // The question or the not-responding notice while one is shown (GTK owns it).
  GtkWidget* dialog = nullptr;
};

bool isPageQuestion(const char* text) {
  return text != nullptr && *text != '\0' && std::string_view(text) != " ";
}

// A modal question of the window. Escape and the window's close button answer as the first,
// safe button does: `safe` is the default, `destructive` must be chosen.
GtkWidget* newQuestion(GtkWindow* window, const char* text, const char* secondary, const char* safe,
                       const char* destructive) {
  GtkWidget* question = gtk_message_dialog_new(
      window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", text);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question), "%s", secondary);
  gtk_dialog_add_buttons(GTK_DIALOG(question), safe, GTK_RESPONSE_CANCEL, destructive,
                         GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
  gtk_window_set_title(GTK_WINDOW(question), gtk_window_get_title(window));
  return question;
}

GtkWidget* newDiscardQuestion(GtkWindow* window, const char* text) {
  return newQuestion(window, isPageQuestion(text) ? text : kUnsavedQuestion,
                     "Changes that were not saved will be lost.", "_Cancel", "_Discard");
}

// Asks in a modal dialog of the window and waits; true when the user discards the changes.
bool confirmDiscard(GtkWindow* window, const char* text) {
  GtkWidget* question = newDiscardQuestion(window, text);
  const bool discard = gtk_dialog_run(GTK_DIALOG(question)) == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(question);
  return discard;
}

void stopSilenceTimer(Closing& closing) {
  if (closing.silenceTimer != 0) g_source_remove(closing.silenceTimer);
  closing.silenceTimer = 0;
}

// The page's answer no longer matters (its callback then does nothing).
void withdrawProbe(Closing& closing) {
  if (closing.pending) g_cancellable_cancel(closing.pending.get());
  closing.pending = {};
  stopSilenceTimer(closing);
}

void dismissDialog(Closing& closing) {
  if (closing.dialog != nullptr) gtk_widget_destroy(closing.dialog);  // clears closing.dialog
}

// Shows `dialog` without a loop of its own (the page's answer may come while it is open);
// `onAnswer` gets its response.
void showDialog(Closing& closing, GtkWidget* dialog, void (*onAnswer)(GtkDialog*, gint, gpointer)) {
  dismissDialog(closing);
  closing.dialog = dialog;
  g_signal_connect(dialog, "destroy", G_CALLBACK(+[](GtkWidget* gone, gpointer data) {
                     auto* of = static_cast<Closing*>(data);
                     if (of->dialog == gone) of->dialog = nullptr;
                   }),
                   &closing);
  g_signal_connect(dialog, "response", G_CALLBACK(onAnswer), &closing);
  gtk_widget_show(dialog);
}

void onQuestionAnswered(GtkDialog*, gint response, gpointer data) {
  auto* closing = static_cast<Closing*>(data);
  dismissDialog(*closing);
  if (response == GTK_RESPONSE_ACCEPT) {
    gtk_widget_destroy(GTK_WIDGET(closing->window));
    return;
  }
  closing->step = CloseStep::kOpen;  // kept open: the next close asks again
}

void onSilenceAnswered(GtkDialog*, gint response, gpointer data) {
  auto* closing = static_cast<Closing*>(data);
  dismissDialog(*closing);
  if (response == GTK_RESPONSE_ACCEPT) {
    // A page stuck in a loop would keep its process running after the window has gone. (Ending
    // it fails the probe at once, which must not close the window a second time.)
    withdrawProbe(*closing);
    auto* view = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(closing->window)));
    webkit_web_view_terminate_web_process(view);
    gtk_widget_destroy(GTK_WIDGET(closing->window));
    return;
  }
  // Waiting: the page's answer still closes or asks; another close asks this again.
  closing->step = CloseStep::kWaitingForPage;
}

void askWhetherToWait(Closing& closing) {
  closing.step = CloseStep::kPageSilent;
  showDialog(closing,
             newQuestion(closing.window, "The editor is not responding",
                         "It has not answered for a few seconds. Wait for it, or close the "
                         "window and lose the changes that were not saved.",
                         "_Wait", "_Discard"),
             onSilenceAnswered);
}

gboolean onPageSilent(gpointer data) {
  auto* closing = static_cast<Closing*>(data);
  closing->silenceTimer = 0;
  if (closing->step == CloseStep::kAwaitingPage) askWhetherToWait(*closing);
  return G_SOURCE_REMOVE;
}

void onProbed(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                          result, &error);
  if (value == nullptr) {
    const bool withdrawn = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_error_free(error);
    if (withdrawn) return;  // the window has gone, or the page it asked has
  }
  auto* closing = static_cast<Closing*>(data);
  stopSilenceTimer(*closing);
  closing->pending = {};
  const GCharPtr question(value != nullptr ? jsc_value_to_string(value) : nullptr);
  if (value != nullptr) g_object_unref(value);
  // A page that cannot answer (it has gone) has nothing to lose.
  if (!question || *question == '\0') {
    gtk_widget_destroy(GTK_WIDGET(closing->window));
    return;
  }
  // The answer replaces the not-responding notice if that is still open.
  closing->step = CloseStep::kAskingUser;
  showDialog(*closing, newDiscardQuestion(closing->window, question.get()), onQuestionAnswered);
}

void askPage(Closing& closing) {
  closing.step = CloseStep::kAwaitingPage;
  closing.pending = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
  closing.silenceTimer = g_timeout_add_seconds(kPageAnswerSeconds, onPageSilent, &closing);
  webkit_web_view_call_async_javascript_function(
      WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(closing.window))), kUnsavedProbe, -1, nullptr,
      nullptr, nullptr, closing.pending.get(), onProbed, &closing);
}

gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto* closing = static_cast<Closing*>(data);
  switch (closing->step) {
    case CloseStep::kOpen:
      askPage(*closing);
      break;
    case CloseStep::kAwaitingPage:
      break;  // the answer, or the notice that it does not come, is on its way
    case CloseStep::kAskingUser:
    case CloseStep::kPageSilent:
      if (closing->dialog != nullptr) gtk_window_present(GTK_WINDOW(closing->dialog));
      break;
    case CloseStep::kWaitingForPage:
      askWhetherToWait(*closing);
      break;
  }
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
  // A close under way asked the page that has gone; the reloaded page is asked afresh.
  withdrawProbe(*closing);
  dismissDialog(*closing);
  closing->step = CloseStep::kOpen;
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
