/*
 * Gives the web view the host's own dialogs and navigation rules. A confirm() becomes a modal GTK
 * yes/no dialog. Navigation is filtered so the page stays on the app origin, while data: and blob:
 * addresses become downloads. Each download the context starts is wired to a Save chooser and a
 * failure report. The view's handlers and the context's download-started handler get the toplevel
 * window as user data, so their dialogs open over it and take its title.
 */
#include "host/web_view_facilities.h"

#include <string_view>

#include "host/gobject_ptr.h"
#include "host/scheme_handler.h"

namespace rungwerk::host {
namespace {

gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_CONFIRM) {
    return FALSE;  // alerts and prompts: the page uses none; let WebKit show its own
  }
  auto* window = GTK_WINDOW(data);
  GtkWidget* question = gtk_message_dialog_new(
      window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, "%s", webkit_script_dialog_get_message(dialog));
  gtk_window_set_title(GTK_WINDOW(question), gtk_window_get_title(window));
  // The page waits on confirm() synchronously; a nested loop keeps the window painting meanwhile.
  const int answer = gtk_dialog_run(GTK_DIALOG(question));
  gtk_widget_destroy(question);
  // Any response other than Yes, including closing the dialog, confirms false.
  webkit_script_dialog_confirm_set_confirmed(dialog, answer == GTK_RESPONSE_YES);
  return TRUE;
}

bool isAppAddress(std::string_view uri) {
  const std::string_view origin = kAppOrigin;
  return uri.starts_with(origin) && (uri.size() == origin.size() || uri[origin.size()] == '/');
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
  // Responses get WebKit's default handling, so only navigation and new-window decisions reach the
  // cast below.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  const std::string_view uri =
      webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // Exports are data: addresses, or blob: addresses for large files; only the page can make a
  // blob: address, and of its own bytes.
  if (uri.starts_with("data:") || uri.starts_with("blob:")) {
    webkit_policy_decision_download(decision);
  } else if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && isAppAddress(uri)) {
    // Only a navigation in the current view may stay on the app origin; a new-window request is
    // ignored even for an app address.
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

gboolean onDecideDestination(WebKitDownload* download, gchar* suggestedName, gpointer data) {
  GtkWidget* chooser = gtk_file_chooser_dialog_new(
      "Save File", GTK_WINDOW(data), GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL,
      "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  auto* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  gtk_file_chooser_set_current_folder(files, downloads != nullptr ? downloads : g_get_home_dir());
  // Only the last path component of the suggested name is offered, so "exports/plan.json" becomes
  // "plan.json"; with no suggestion the name is "download".
  const GCharPtr name(g_path_get_basename(suggestedName != nullptr ? suggestedName : "download"));
  gtk_file_chooser_set_current_name(files, name.get());

  if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    const GCharPtr destination(gtk_file_chooser_get_uri(files));
    // The chooser has already asked before replacing an existing file.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, destination.get());
  } else {
    // Cancelling ends the download with a cancelled-by-user error, which onDownloadFailed skips,
    // so Cancel saves nothing and reports nothing.
    webkit_download_cancel(download);
  }
  gtk_widget_destroy(chooser);
  // TRUE tells WebKit the destination has been handled, whether by setting one or by cancelling.
  return TRUE;
}

// A write that failed (a read-only folder, a full disk) must not pass for a saved file.
void onDownloadFailed(WebKitDownload* download, GError* error, gpointer data) {
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
    return;
  const char* destination = webkit_download_get_destination(download);
  // The destination is a URI and is turned into a local path for the message; with no path the
  // text reads "The file chosen was not saved".
  const GCharPtr path(destination != nullptr ? g_filename_from_uri(destination, nullptr, nullptr)
                                             : nullptr);
  auto* window = GTK_WINDOW(data);
  GtkWidget* message = gtk_message_dialog_new(
      window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "The file %s was not saved", path ? path.get() : "chosen");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s", error->message);
  gtk_window_set_title(GTK_WINDOW(message), gtk_window_get_title(window));
  gtk_dialog_run(GTK_DIALOG(message));
  gtk_widget_destroy(message);
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer window) {
  // Each download gets its own handlers as it starts, all parented to the same window.
  g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), window);
  g_signal_connect(download, "failed", G_CALLBACK(onDownloadFailed), window);
}

}  // namespace

void attachWebViewFacilities(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(onScriptDialog), window);
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
}

void attachDownloadHandling(WebKitWebContext* context, GtkWindow* window) {
  g_signal_connect(context, "download-started", G_CALLBACK(onDownloadStarted), window);
}

}  // namespace rungwerk::host
