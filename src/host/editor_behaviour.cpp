/*
 * Stops the web view from acting as a browser by connecting three signal handlers. The context
 * menu is cut down to its editing items inside editable content and suppressed everywhere else.
 * Mouse buttons 8 and 9 are swallowed. Navigation decisions drop reloads and back/forward when no
 * development server is set; with one, any request whose URI starts with the server's address is
 * accepted. The navigation handler reads a heap copy of the `PageSource`, which the connection
 * owns and deletes when it is destroyed.
 */
#include "host/editor_behaviour.h"

#include <string_view>

namespace rungwerk::host {
namespace {

bool isEditingAction(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
      return true;
    default:
      return false;
  }
}

gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit,
                       gpointer) {
  if (!webkit_hit_test_result_context_is_editable(hit)) return TRUE;  // no menu at all
  // Removing while walking the list would skip items: collect the unwanted ones first.
  GList* unwanted = nullptr;
  for (GList* item = webkit_context_menu_get_items(menu); item != nullptr; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    if (webkit_context_menu_item_is_separator(entry) ||
        !isEditingAction(webkit_context_menu_item_get_stock_action(entry))) {
      // Prepending is constant time, and the order in which items are removed does not matter.
      unwanted = g_list_prepend(unwanted, entry);
    }
  }
  for (GList* item = unwanted; item != nullptr; item = item->next) {
    webkit_context_menu_remove(menu, WEBKIT_CONTEXT_MENU_ITEM(item->data));
  }
  g_list_free(unwanted);
  // TRUE when nothing is left, so WebKit shows no empty menu; FALSE lets WebKit show the remaining
  // editing items.
  return webkit_context_menu_get_n_items(menu) == 0;
}

struct Navigation {
  PageSource source;
};

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  // Other decision types return FALSE, so later handlers and WebKit's default decide them.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  const auto& source = static_cast<const Navigation*>(data)->source;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);
  // An empty server means compiled-in files: a reload or back/forward request, such as F5 or
  // Ctrl+R, is ignored, and any other navigation is left to later handlers.
  if (source.developmentServer.empty()) {
    if (kind == WEBKIT_NAVIGATION_TYPE_RELOAD || kind == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }
  const std::string_view uri =
      webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A prefix match accepts any page of the development server, including its hot-reload reloads.
  // Returning TRUE keeps later handlers from deciding.
  if (uri.starts_with(source.developmentServer)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  return FALSE;
}

// A TRUE return stops the press before WebKit handles it, so these buttons never move through
// history.
gboolean onButtonPress(GtkWidget*, GdkEventButton* event, gpointer) {
  // Buttons 8 and 9 are a mouse's back and forward buttons.
  return event->button == 8 || event->button == 9;
}

}  // namespace

void attachEditorBehaviour(WebKitWebView* view, const PageSource& source) {
  g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), nullptr);
  g_signal_connect(view, "button-press-event", G_CALLBACK(onButtonPress), nullptr);
  // The `Navigation` copy lives exactly as long as the connection; the destroy notify frees it.
  g_signal_connect_data(
      view, "decide-policy", G_CALLBACK(onDecidePolicy), new Navigation{source},
      [](gpointer data, GClosure*) { delete static_cast<Navigation*>(data); },
      static_cast<GConnectFlags>(0));
}

}  // namespace rungwerk::host
