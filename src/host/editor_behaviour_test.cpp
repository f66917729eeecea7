// The editor in the real window behaves as an application, not as a browser: right clicks,
// reload and history requests, as a user makes them (GDK events on the web view) and as WebKit's
// own API makes them.

#include "host/editor_behaviour.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/asset_table.h"
#include "host/host_configuration.h"
#include "host/main_window.h"
#include "host/window_test_driver.h"

// Xlib's macros (None, Bool) would break GoogleTest's headers: include it last.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace rungwerk::host {
namespace {

using testing::runUntil;

struct Point {
  int x = 0;
  int y = 0;
};

// The open pop-up menu (WebKit shows its context menu as a GtkMenu), or null.
GtkMenu* openMenu() {
  GList* windows = gtk_window_list_toplevels();
  GtkMenu* found = nullptr;
  for (GList* item = windows; item != nullptr && found == nullptr; item = item->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(item->data));
    if (child != nullptr && GTK_IS_MENU(child) && gtk_widget_get_mapped(child)) {
      found = GTK_MENU(child);
    }
  }
  g_list_free(windows);
  return found;
}

std::vector<std::string> menuLabels(GtkMenu* menu) {
  std::vector<std::string> labels;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* item = children; item != nullptr; item = item->next) {
    if (!gtk_widget_get_visible(GTK_WIDGET(item->data))) continue;
    const char* label = GTK_IS_SEPARATOR_MENU_ITEM(item->data)
                            ? "—"
                            : gtk_menu_item_get_label(GTK_MENU_ITEM(item->data));
    labels.emplace_back(label != nullptr ? label : "");
  }
  g_list_free(children);
  return labels;
}

// Counts emissions of a web view signal before any handler can stop them.
class SignalCounter {
 public:
  explicit SignalCounter(const char* signal)
      : id_(g_signal_lookup(signal, WEBKIT_TYPE_WEB_VIEW)),
        hook_(g_signal_add_emission_hook(
            id_, 0,
            [](GSignalInvocationHint*, guint, const GValue*, gpointer data) -> gboolean {
              ++*static_cast<int*>(data);
              return TRUE;
            },
            &count_, nullptr)) {}
  SignalCounter(const SignalCounter&) = delete;
  SignalCounter& operator=(const SignalCounter&) = delete;
  ~SignalCounter() { g_signal_remove_emission_hook(id_, hook_); }
  int count() const { return count_; }

 private:
  int count_ = 0;
  guint id_;
  gulong hook_;
};

class EditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.emplace(nullptr, configuration_, assets_);
    ASSERT_TRUE(runUntil([&] { return !webkit_web_view_is_loading(view()); }));
    ASSERT_EQ(evaluate("new Promise(resolve => { const check = () => document.querySelectorAll("
                       "'.canvas-container svg text.ladder-rung-number').length === 4 ? "
                       "resolve(true) : setTimeout(check, 20); check(); })"),
              "true");
  }
  void TearDown() override {
    if (GtkMenu* menu = openMenu()) gtk_menu_popdown(menu);
    gtk_widget_destroy(GTK_WIDGET(window_->window()));
  }

  WebKitWebView* view() const { return window_->webView(); }
  GdkWindow* viewWindow() const { return gtk_widget_get_window(GTK_WIDGET(view())); }
  std::string evaluate(const std::string& body) { return testing::evaluate(view(), body); }

  // The centre of the first element matching `selector`, in the web view's coordinates.
  Point centreOf(const std::string& selector) {
    const std::string found =
        evaluate("(() => { const r = document.querySelector('" + selector +
                 "').getBoundingClientRect(); return Math.round(r.x + r.width / 2) + ',' + "
                 "Math.round(r.y + r.height / 2); })()");
    const auto comma = found.find(',');
    if (comma == std::string::npos) return {};
    return {std::stoi(found.substr(0, comma)), std::stoi(found.substr(comma + 1))};
  }

  // Real input through the X server (XTEST), as a user's mouse and keyboard make it.
  Display* display() const { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

  void moveTo(Point at) {
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(viewWindow(), &originX, &originY);
    XTestFakeMotionEvent(display(), -1, originX + at.x, originY + at.y, CurrentTime);
    XFlush(display());
  }

  void button(unsigned number, bool press) {
    XTestFakeButtonEvent(display(), number, press ? True : False, CurrentTime);
    XFlush(display());
  }

  void key(std::initializer_list<KeySym> chord) {
    for (const KeySym symbol : chord) {
      XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), symbol), True, CurrentTime);
    }
    for (auto symbol = std::rbegin(chord); symbol != std::rend(chord); ++symbol) {
      XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), *symbol), False, CurrentTime);
    }
    XFlush(display());
  }

  // The screen's pixels around `at`, once the page has drawn two more frames and GTK has
  // painted what it had pending.
  std::vector<guchar> pixelsAround(Point at) {
    evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(1))))");
    while (gtk_events_pending()) gtk_main_iteration();
    gdk_display_sync(gdk_display_get_default());
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(viewWindow(), &originX, &originY);
    constexpr int kRadius = 60;
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), originX + at.x - kRadius,
                                   originY + at.y - kRadius, 2 * kRadius, 2 * kRadius);
    if (shot == nullptr) return {};
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    std::vector<guchar> copy(pixels, pixels + gdk_pixbuf_get_byte_length(shot));
    g_object_unref(shot);
    return copy;
  }

  // The pixels around `at` once two looks in a row agree (hover transitions have run out).
  std::vector<guchar> settledPixelsAround(Point at) {
    std::vector<guchar> previous;
    std::vector<guchar> current = pixelsAround(at);
    while (current != previous && !current.empty()) {
      previous = std::exchange(current, pixelsAround(at));
    }
    return current;
  }

  int rungCount() {
    return std::stoi(
        evaluate("document.querySelectorAll('.canvas-container svg text.ladder-rung-number')"
                 ".length"));
  }

  // The centre of the first element matching `selector` whose text is `text`.
  Point centreOfText(const std::string& selector, const std::string& text) {
    const std::string found = evaluate(
        "(() => { const e = [...document.querySelectorAll('" + selector +
        "')].find(e => e.textContent.includes('" + text +
        "')); if (!e) return ''; const r = e.getBoundingClientRect();"
        " return Math.round(r.x + r.width / 2) + ',' + Math.round(r.y + r.height / 2); })()");
    const auto comma = found.find(',');
    if (comma == std::string::npos) return {};
    return {std::stoi(found), std::stoi(found.substr(comma + 1))};
  }

  void click() {
    button(1, true);
    button(1, false);
  }

  // The addresses of the contacts that carry the input marker, in drawing order.
  std::string markedAddresses() {
    return evaluate(
        "[...document.querySelectorAll('.canvas-container g.element-plate')]"
        ".filter(g => g.querySelector('circle.input-marker'))"
        ".map(g => (g.textContent.match(/[IQ]:[0-9]+[/][0-9]+/) || [''])[0]).join(' ')");
  }

  const HostConfiguration configuration_ = buildHostConfigurationOnOwnThread();
  const AssetTable assets_{compiledAssets()};
  std::optional<MainWindow> window_;
};

TEST_F(EditorWindow, RightClickOnTheDiagramOpensNoMenuAndKeepsTheEditedProgram) {
  evaluate(
      "(() => { [...document.querySelectorAll('.header-controls .btn')]"
      ".find(b => b.textContent.includes('Add Rung')).click(); return 1; })()");
  ASSERT_EQ(rungCount(), 5);

  // The drawing's background right of the "N" rail: nothing there reacts to the pointer.
  const std::string edge = evaluate(
      "(() => { const r = document.querySelector('.canvas-container svg').getBoundingClientRect();"
      " const n = [...document.querySelectorAll('.canvas-container svg text')]"
      ".find(t => t.textContent === 'N').getBoundingClientRect();"
      " return Math.round((n.right + Math.min(r.right, innerWidth)) / 2) + ',' +"
      " Math.round(r.top + 60); })()");
  const Point diagram{std::stoi(edge), std::stoi(edge.substr(edge.find(',') + 1))};
  moveTo(diagram);
  const std::vector<guchar> before = settledPixelsAround(diagram);
  ASSERT_FALSE(before.empty());
  const SignalCounter menuRequests("context-menu");
  button(3, true);
  ASSERT_TRUE(runUntil([&] { return menuRequests.count() == 1; }))
      << "the right click never reached WebKit";
  EXPECT_EQ(openMenu(), nullptr);
  button(3, false);
  EXPECT_EQ(settledPixelsAround(diagram), before) << "something was drawn around the pointer";
  EXPECT_EQ(rungCount(), 5);
}

TEST_F(EditorWindow, RightClickInATextFieldOffersOnlyTheEditingItems) {
  evaluate(
      "(() => { const field = document.createElement('input'); field.id = 'probe';"
      " field.value = 'Branch Demo'; field.style = 'position:fixed;left:400px;top:300px';"
      " document.body.appendChild(field); field.focus(); field.select(); return 1; })()");
  const Point field = centreOf("#probe");
  moveTo(field);
  const std::vector<guchar> before = pixelsAround(field);
  button(3, true);
  ASSERT_TRUE(runUntil([] { return openMenu() != nullptr; }));
  EXPECT_EQ(menuLabels(openMenu()),
            (std::vector<std::string>{"Cu_t", "_Copy", "_Paste", "Select _All"}));
  // The same look at the screen that finds nothing on the diagram finds the menu here.
  EXPECT_NE(pixelsAround(field), before);
  gtk_menu_popdown(openMenu());
  button(3, false);
}

TEST_F(EditorWindow, NoReloadBackOrForwardByKeysButtonsOrWebKit) {
  evaluate("(() => { window.sameDocument = true; return 1; })()");
  const SignalCounter loads("load-changed");
  const SignalCounter decisions("decide-policy");

  moveTo(centreOf(".canvas-container svg"));
  for (const unsigned back_or_forward : {8u, 9u}) {
    button(back_or_forward, true);
    button(back_or_forward, false);
  }
  // A browser's reload, back and forward keys.
  key({XK_F5});
  key({XK_Control_L, XK_r});
  key({XK_Alt_L, XK_Left});
  key({XK_Alt_L, XK_Right});
  key({XK_BackSpace});
  webkit_web_view_reload(view());
  ASSERT_TRUE(runUntil([&] { return decisions.count() >= 1; })) << "the reload was never asked";
  webkit_web_view_reload_bypass_cache(view());
  ASSERT_TRUE(runUntil([&] { return decisions.count() >= 2; }));

  EXPECT_EQ(evaluate("String(window.sameDocument)"), "true");
  EXPECT_EQ(loads.count(), 0);
  EXPECT_STREQ(webkit_web_view_get_uri(view()), "app://localhost/index.html");
}

TEST_F(EditorWindow, DraggingOverTheChromeSelectsNoTextButFieldsDo) {
  EXPECT_EQ(evaluate("[getComputedStyle(document.querySelector('.header h1')).webkitUserSelect,"
                     " getComputedStyle(document.querySelector('.tool-item')).webkitUserSelect,"
                     " getComputedStyle(document.querySelector('.footer')).webkitUserSelect]"
                     ".join()"),
            "none,none,none");
  EXPECT_EQ(evaluate("(() => { const field = document.createElement('input');"
                     " document.body.appendChild(field);"
                     " return getComputedStyle(field).webkitUserSelect; })()"),
            "text");
}

// The first click opens the side panel and the drawing shrinks under the pointer, so the second
// click of a double click on the bottom-right contact of "Branch Demo" lands below the drawing
// or on the panel: the double click still toggles the contact under the first press.
TEST_F(EditorWindow, ADoubleClickTogglesTheBottomRightContactWithThePanelClosed) {
  ASSERT_EQ(rungCount(), 4);
  const std::string panel = "getComputedStyle(document.querySelector('.config-panel')).display";
  ASSERT_EQ(evaluate(panel), "none");
  const Point contact = centreOfText(".canvas-container g.element-plate", "I:1/1");
  ASSERT_GT(contact.x, 0);
  evaluate(
      "(() => { window.clickLog = []; for (const type of ['mousedown', 'click', 'dblclick'])"
      " document.addEventListener(type, e => clickLog.push(type + e.detail + e.target.tagName),"
      " true); return 1; })()");
  // The test waits for the panel between the clicks, which takes longer than a quick hand: a
  // double-click time of two seconds keeps the two presses one double click.
  GtkSettings* settings = gtk_settings_get_default();
  gint doubleClickTime = 0;
  g_object_get(settings, "gtk-double-click-time", &doubleClickTime, nullptr);
  g_object_set(settings, "gtk-double-click-time", 2000, nullptr);
  moveTo(contact);
  click();
  // The second press comes once the panel is open and the drawing has shrunk under the pointer.
  ASSERT_TRUE(runUntil([&] { return evaluate(panel) == "flex"; }));
  EXPECT_NE(centreOfText(".canvas-container g.element-plate", "I:1/1").y, contact.y);
  click();
  EXPECT_TRUE(runUntil([&] { return markedAddresses() == "I:1/1"; }))
      << markedAddresses() << " " << evaluate("window.clickLog.join(' ')");
  g_object_set(settings, "gtk-double-click-time", doubleClickTime, nullptr);
}

// Copy and paste of a rung with the keyboard in the real web view, whose asynchronous clipboard
// read is refused: the paste key brings the text through the paste event.
TEST_F(EditorWindow, ARungCopiedAndPastedWithTheKeysStandsBelowIt) {
  ASSERT_EQ(rungCount(), 4);
  // The web view offers the asynchronous read, and refuses it to the page.
  ASSERT_EQ(evaluate("typeof navigator.clipboard?.readText"), "function");
  EXPECT_EQ(evaluate("navigator.clipboard.readText().then(() => 'read', e => 'refused')"),
            "refused");
  moveTo(centreOfText(".canvas-container svg text.ladder-rung-number", "1"));
  click();
  ASSERT_TRUE(
      runUntil([&] { return evaluate("!!document.querySelector('.rung-menu')") == "true"; }));
  key({XK_Control_L, XK_c});
  key({XK_Control_L, XK_v});
  EXPECT_TRUE(runUntil([&] { return rungCount() == 5; }))
      << evaluate("document.querySelector('.footer').textContent");
  // The copy of rung 1 (I:0/0 to Q:0/0) stands right below it.
  EXPECT_EQ(evaluate("[...document.querySelectorAll('.canvas-container svg text')]"
                     ".filter(t => t.textContent === 'I:0/0').length"),
            "2");
  EXPECT_EQ(evaluate("document.querySelector('.footer .edit-notice') ? 'notice' : ''"), "");
}

}  // namespace
}  // namespace rungwerk::host
