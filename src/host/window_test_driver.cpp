/*
 * Drives the real host window from tests by pumping the GLib main loop. runUntil polls a condition
 * while dispatching pending events, and the other helpers build on it: they run page scripts, wait
 * for snapshots, inject mouse and key events, and answer file choosers and message dialogs from
 * timeout sources while the code under test blocks in a dialog's nested loop. Pixel helpers
 * compare cairo snapshots channel by channel within a region, and useTestHome points HOME and the
 * XDG folders at a scratch directory.
 */
#include "host/window_test_driver.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

// After GoogleTest, whose names X11's macros (None) would replace.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace rungwerk::host::testing {

namespace fs = std::filesystem;

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so a condition that holds when time runs out
  // still counts as done; between tests, one pending event is dispatched without blocking and the
  // thread sleeps 1 ms.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

bool loadedWithLitPlates(WebKitWebView* view) {
  // Waits first for the load to end, then for the page to mark at least one plate active; if
  // either wait times out, the result is false.
  return runUntil([&] { return !webkit_web_view_is_loading(view); }) && runUntil([&] {
           return evaluate(view,
                           "document.querySelectorAll('svg g.element-plate.active').length > 0 "
                           "? 'lit' : ''") == "lit";
         });
}

std::string evaluate(WebKitWebView* view, const std::string& body,
                     std::chrono::milliseconds limit) {
  struct Result {
    bool done = false;
    std::string text;
  } result;
  // The body is wrapped as return (body); so it must be a single expression; WebKit awaits a
  // Promise it yields before the callback runs.
  webkit_web_view_call_async_javascript_function(
      view, ("return (" + body + ");").c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* async, gpointer data) {
        auto* out = static_cast<Result*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), async, &error);
        // Any value, undefined included, becomes its JavaScript string; on a script error the text
        // stays empty and the test is marked failed.
        if (value != nullptr) {
          char* text = jsc_value_to_string(value);
          out->text = text;
          g_free(text);
          g_object_unref(value);
        } else {
          ADD_FAILURE() << "script failed: " << error->message;
          g_error_free(error);
        }
        out->done = true;
      },
      &result);
  EXPECT_TRUE(runUntil([&] { return result.done; }, limit)) << "script did not finish: " << body;
  return result.text;
}

namespace {

// `count` presses and releases of the first button, in quick succession at one place.
void pressButton(WebKitWebView* view, double x, double y, int count) {
  GtkWidget* widget = GTK_WIDGET(view);
  GdkWindow* window = gtk_widget_get_window(widget);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  // Event times are milliseconds of the monotonic clock, the unit GDK events carry.
  auto time = static_cast<guint32>(g_get_monotonic_time() / 1000);
  // The web view counts clicks itself, by time and distance; the double-press event that the
  // window system adds would count as a third press when it is not queued behind the second.
  for (int press = 0; press < count; ++press) {
    for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
      GdkEvent* event = gdk_event_new(type);
      // The event holds its own reference to the window, and freeing the event drops that
      // reference.
      event->button.window = GDK_WINDOW(g_object_ref(window));
      event->button.send_event = TRUE;
      event->button.time = time;
      event->button.x = x;
      event->button.y = y;
      event->button.button = 1;
      event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
      gdk_event_set_device(event, gdk_seat_get_pointer(seat));
      gtk_widget_event(widget, event);
      gdk_event_free(event);
      // Events are 20 ms apart, so a double click runs press at t, release at t+20, press at t+40
      // and release at t+60.
      time += 20;
      // Each event is handled by the web process before the next arrives, as with a real mouse.
      runUntil([] { return false; }, std::chrono::milliseconds(30));
    }
  }
}

}  // namespace

void click(WebKitWebView* view, double x, double y) { pressButton(view, x, y, 1); }

void doubleClick(WebKitWebView* view, double x, double y) { pressButton(view, x, y, 2); }

bool clickButton(WebKitWebView* view, const std::string& text) {
  // The script answers with the button's centre in viewport coordinates, for example "120 20" for
  // a button at x 100, width 40, y 10, height 20, or the empty string while no button has exactly
  // that text.
  const std::string find =
      "(() => { const b = [...document.querySelectorAll('button')].find((b) => b.textContent === "
      "'" +
      text +
      "'); if (!b) return ''; const r = b.getBoundingClientRect();"
      " return `${r.x + r.width / 2} ${r.y + r.height / 2}`; })()";
  std::string at;
  // The assignment inside the condition keeps the last answer for the parse below.
  const bool shown = runUntil([&] { return !(at = evaluate(view, find)).empty(); });
  double x = 0;
  double y = 0;
  if (!shown || std::sscanf(at.c_str(), "%lf %lf", &x, &y) != 2) {
    ADD_FAILURE() << "no button " << text << " to click";
    return false;
  }
  click(view, x, y);
  return true;
}

// Follows HOME, so after useTestHome this is the Downloads folder created there.
fs::path downloadsFolder() { return fs::path(g_get_home_dir()) / "Downloads"; }

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

GtkWindow* openFileChooser() {
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  // The first visible file chooser among the toplevels wins; the list is freed, but the windows in
  // it are not.
  for (GList* item = windows; item != nullptr && found == nullptr; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    if (GTK_IS_FILE_CHOOSER_DIALOG(window) && gtk_widget_get_visible(GTK_WIDGET(window))) {
      found = window;
    }
  }
  g_list_free(windows);
  return found;
}

}  // namespace

ChooserAnswer::~ChooserAnswer() {
  if (source_ != 0) g_source_remove(source_);
}

void ChooserAnswer::watch() {
  // Only one poll runs at a time; calling watch() again while one is pending adds nothing.
  if (source_ == 0) source_ = g_timeout_add(50, &ChooserAnswer::respond, this);
}

gboolean ChooserAnswer::respond(gpointer self) {
  auto* answer = static_cast<ChooserAnswer*>(self);
  GtkWindow* dialog = openFileChooser();
  // Once answered, the poll ends at the first tick that finds no chooser open, clearing source_ so
  // the destructor leaves it alone.
  if (dialog == nullptr && answer->answered) {
    answer->source_ = 0;
    return G_SOURCE_REMOVE;
  }
  if (dialog == nullptr) return G_SOURCE_CONTINUE;
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  char* folder = gtk_file_chooser_get_current_folder(chooser);
  // A Save dialog is still changing to its preset folder; an Open dialog may show no folder at
  // all (its recent files).
  const bool saving = gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE;
  if (folder == nullptr && saving) return G_SOURCE_CONTINUE;
  // A requested folder is reached before anything is recorded: the chooser is moved there and the
  // next tick checks again.
  if (!answer->answered && folder != nullptr && !answer->folder.empty() &&
      fs::path(folder) != answer->folder) {
    gtk_file_chooser_set_current_folder(chooser, answer->folder.c_str());
    g_free(folder);
    return G_SOURCE_CONTINUE;  // answered once the chooser shows that folder
  }
  if (!answer->answered) {
    answer->action = gtk_file_chooser_get_action(chooser);
    if (!answer->select.empty()) {
      // The chooser may show another folder (the last one used, or its recent files): go to
      // the file's folder first, and select the file once the chooser shows that folder.
      const bool there = folder != nullptr && fs::path(folder) == answer->select.parent_path();
      if (!there || !gtk_file_chooser_select_filename(chooser, answer->select.c_str())) {
        if (!there)
          gtk_file_chooser_set_current_folder(chooser, answer->select.parent_path().c_str());
        g_free(folder);
        return G_SOURCE_CONTINUE;
      }
    }
    // Only a Save dialog has a name to read; an Open dialog records an empty name.
    char* name = answer->action == GTK_FILE_CHOOSER_ACTION_SAVE
                     ? gtk_file_chooser_get_current_name(chooser)
                     : nullptr;
    answer->currentName = name != nullptr ? name : "";
    answer->currentFolder = folder != nullptr ? folder : "";
    g_free(name);
    answer->confirmsOverwrite = gtk_file_chooser_get_do_overwrite_confirmation(chooser);
    // Recording happens once; later ticks only repeat the response, so a chooser that stays open,
    // or another that opens, gets the same button.
    answer->answered = true;
  }
  g_free(folder);
  gtk_dialog_response(GTK_DIALOG(dialog), answer->button);
  return G_SOURCE_CONTINUE;
}

GtkWindow* openMessageDialog() {
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* item = windows; item != nullptr && found == nullptr; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_visible(GTK_WIDGET(window))) {
      found = window;
    }
  }
  g_list_free(windows);
  return found;
}

std::string messageText(GtkWindow* dialog) {
  char* text = nullptr;
  g_object_get(dialog, "text", &text, nullptr);
  std::string copy = text != nullptr ? text : "";
  g_free(text);
  return copy;
}

void pressEscape(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  // The hardware keycode comes from the keymap's first entry for Escape, or is 0 when the keymap
  // has none.
  gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), GDK_KEY_Escape, &keys,
                                    &count);
  // Held for the release too: the press may close the window (a dialog's Escape does).
  GdkWindow* target = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
  for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(target));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = GDK_KEY_Escape;
    event->key.hardware_keycode = count > 0 ? static_cast<guint16>(keys[0].keycode) : 0;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    // The event is dispatched directly, so the window has handled it before the next event is
    // built.
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  g_object_unref(target);
  g_free(keys);
}

MessageAnswer::MessageAnswer(GtkResponseType answerWith)
    : button(answerWith), source_(g_timeout_add(10, &MessageAnswer::answer, this)) {}

MessageAnswer::~MessageAnswer() {
  // Once answered, the poll has already removed itself by returning G_SOURCE_REMOVE, so only a
  // pending poll is removed here.
  if (!answered) g_source_remove(source_);
}

gboolean MessageAnswer::answer(gpointer self) {
  auto* out = static_cast<MessageAnswer*>(self);
  GtkWindow* dialog = openMessageDialog();
  if (dialog == nullptr) return G_SOURCE_CONTINUE;
  char* text = nullptr;
  char* secondary = nullptr;
  g_object_get(dialog, "text", &text, "secondary-text", &secondary, nullptr);
  out->text = text != nullptr ? text : "";
  out->secondaryText = secondary != nullptr ? secondary : "";
  g_free(text);
  g_free(secondary);
  const char* title = gtk_window_get_title(dialog);
  out->title = title != nullptr ? title : "";
  // The dialog counts as modal only if it is also transient for a parent window.
  out->modal = gtk_window_get_modal(dialog) && gtk_window_get_transient_for(dialog) != nullptr;
  out->answered = true;
  gtk_dialog_response(GTK_DIALOG(dialog), out->button);
  return G_SOURCE_REMOVE;
}

DownloadWatch::DownloadWatch(WebKitWebView* view) : context_(webkit_web_view_get_context(view)) {
  // Every download's finished handler gets the counter's address as user data, so ended_ counts
  // finished downloads, failed ones included.
  handler_ = g_signal_connect(
      context_, "download-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer data) {
        // "finished" follows "failed" too, so it marks every end.
        g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer ended) {
                           ++*static_cast<int*>(ended);
                         }),
                         data);
      }),
      &ended_);
}

DownloadWatch::~DownloadWatch() { g_signal_handler_disconnect(context_, handler_); }

cairo_surface_t* snapshot(WebKitWebView* view) {
  struct Result {
    bool done = false;
    cairo_surface_t* surface = nullptr;
  } result;
  // Captures the visible part of the view; the caller owns the returned surface, and gets nullptr
  // with a test failure when the snapshot fails or does not arrive.
  webkit_web_view_get_snapshot(
      view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* source, GAsyncResult* async, gpointer data) {
        auto* out = static_cast<Result*>(data);
        GError* error = nullptr;
        out->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), async, &error);
        if (out->surface == nullptr) {
          ADD_FAILURE() << "no snapshot: " << error->message;
          g_error_free(error);
        }
        out->done = true;
      },
      &result);
  EXPECT_TRUE(runUntil([&] { return result.done; })) << "the snapshot did not come";
  return result.surface;
}

namespace {

bool iconified(GtkWindow* window) {
  return (gdk_window_get_state(gtk_widget_get_window(GTK_WIDGET(window))) &
          GDK_WINDOW_STATE_ICONIFIED) != 0;
}

}  // namespace

bool minimiseAsWindowManager(GtkWindow* window) {
  GdkWindow* top = gtk_widget_get_window(GTK_WIDGET(window));
  // Unmaps the toplevel's X window outside GTK, as a window manager minimising it would; success
  // means GDK reported the window iconified within runUntil's limit.
  XUnmapWindow(GDK_DISPLAY_XDISPLAY(gdk_window_get_display(top)), GDK_WINDOW_XID(top));
  return runUntil([&] { return iconified(window); });
}

bool restoreAsWindowManager(GtkWindow* window) {
  GdkWindow* top = gtk_widget_get_window(GTK_WIDGET(window));
  XMapWindow(GDK_DISPLAY_XDISPLAY(gdk_window_get_display(top)), GDK_WINDOW_XID(top));
  return runUntil([&] { return !iconified(window); });
}

void useTestHome() {
  std::string home;
  // A shared home named by RUNGWERK_TEST_HOME is reused as it is; otherwise a fresh directory is
  // made under /tmp.
  if (const char* shared = std::getenv("RUNGWERK_TEST_HOME")) {
    home = shared;
  } else {
    char pattern[] = "/tmp/rungwerk-host-test-XXXXXX";
    home = mkdtemp(pattern);
  }
  fs::create_directories(fs::path(home) / ".config");
  // This file makes GLib's Downloads folder $HOME/Downloads, the folder onDecideDestination
  // presets and downloadsFolder names.
  std::ofstream(fs::path(home) / ".config" / "user-dirs.dirs")
      << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
  fs::create_directories(fs::path(home) / "Downloads");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  // These changes reach only code that reads the environment after this call; NO_AT_BRIDGE keeps
  // GTK from starting the accessibility bridge.
  setenv("NO_AT_BRIDGE", "1", 1);
}

Difference compare(cairo_surface_t* a, cairo_surface_t* b, const Region& region) {
  // Flushing lets any pending drawing reach the image data before it is read directly.
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  Difference difference;
  const int strideA = cairo_image_surface_get_stride(a);
  const int strideB = cairo_image_surface_get_stride(b);
  const unsigned char* dataA = cairo_image_surface_get_data(a);
  const unsigned char* dataB = cairo_image_surface_get_data(b);
  // The region is clipped to both surfaces here and to zero below, so a region partly outside a
  // snapshot compares only the part inside it.
  const int right = std::min({region.x + region.width, cairo_image_surface_get_width(a),
                              cairo_image_surface_get_width(b)});
  const int bottom = std::min({region.y + region.height, cairo_image_surface_get_height(a),
                               cairo_image_surface_get_height(b)});
  for (int y = std::max(region.y, 0); y < bottom; ++y) {
    const auto* rowA = reinterpret_cast<const std::uint32_t*>(dataA + y * strideA);
    const auto* rowB = reinterpret_cast<const std::uint32_t*>(dataB + y * strideB);
    for (int x = std::max(region.x, 0); x < right; ++x) {
      int largest = 0;
      // Each pixel is one 32-bit word and all four bytes are compared: for 0xFF102030 against
      // 0xFF10202A the channel gaps are 0, 0, 0 and 6, so largest is 6.
      for (int shift = 0; shift < 32; shift += 8) {
        const int channelA = static_cast<int>((rowA[x] >> shift) & 0xff);
        const int channelB = static_cast<int>((rowB[x] >> shift) & 0xff);
        largest = std::max(largest, std::abs(channelA - channelB));
      }
      difference.largest = std::max(difference.largest, largest);
      // Only pixels whose largest channel gap exceeds 8 are counted, so a gap of 6 as above raises
      // largest but not pixels.
      if (largest > 8) ++difference.pixels;
    }
  }
  return difference;
}

cairo_surface_t* drawnFrame(WebKitWebView* view) {
  // Resolving only in the second requestAnimationFrame callback means a full frame has passed
  // after any change made before this call.
  evaluate(view,
           "new Promise((resolve) => requestAnimationFrame(() => "
           "requestAnimationFrame(() => resolve(1))))");
  return snapshot(view);
}

std::optional<Region> regionOf(WebKitWebView* view, const std::string& box) {
  const std::string text = evaluate(view, box);
  Region region{};
  // The script must answer with four integers "x y width height", such as "100 300 56 56";
  // anything else gives no region.
  if (std::sscanf(text.c_str(), "%d %d %d %d", &region.x, &region.y, &region.width,
                  &region.height) != 4) {
    return std::nullopt;
  }
  return region;
}

void dropHostStyleSheets(WebKitWebView* view) {
  // Removes every user style sheet on the view's content manager; the page's own styles stay in
  // place.
  webkit_user_content_manager_remove_all_style_sheets(
      webkit_web_view_get_user_content_manager(view));
}

bool holdPulsesAt(WebKitWebView* view, const std::string& which, int milliseconds) {
  // Only animations named pulse-green for which the caller's expression over a holds are paused at
  // the given time, so 500 sets currentTime to 500; the answer is true only when at least one
  // matched.
  return evaluate(view,
                  "(() => { const pulses = document.getAnimations().filter((a) => "
                  "a.animationName === 'pulse-green' && (" +
                      which + ")); for (const a of pulses) { a.pause(); a.currentTime = " +
                      std::to_string(milliseconds) + "; } return pulses.length > 0; })()") ==
         "true";
}

}  // namespace rungwerk::host::testing
