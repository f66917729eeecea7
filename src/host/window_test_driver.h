#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// Driving the real window in tests: GTK's loop, scripts in the page, the Save dialog, and the
// home folder the test process keeps its storage and downloads in.
namespace rungwerk::host::testing {

// Runs GTK's loop until `done` holds or `limit` passes; returns whether it held.
bool runUntil(const std::function<bool()>& done,
              std::chrono::milliseconds limit = std::chrono::seconds(15));

// Runs `body` as an async function body's returned expression in the page and gives its
// result as text; a script error or a time-out is a test failure and gives "".
std::string evaluate(WebKitWebView* view, const std::string& body,
                     std::chrono::milliseconds limit = std::chrono::seconds(15));

// A click of the primary button at (x, y) of the web view, as a user's press and release.
void click(WebKitWebView* view, double x, double y);
// A double click of the primary button at (x, y) of the web view: two presses and releases in
// quick succession at the same place.
void doubleClick(WebKitWebView* view, double x, double y);

// A user's click on the middle of the page's button with that text, once the page shows it;
// false (a test failure) when it never does.
bool clickButton(WebKitWebView* view, const std::string& text);

std::filesystem::path downloadsFolder();
std::string readText(const std::filesystem::path& path);

// What the Save dialog offered, once answered.
// Answers the Save (or Open) dialog with `button` once it is open, repeating the answer until
// the dialog has closed; starts watching at `watch()` and stops when it goes out of scope, so
// that a dialog of a later test is never answered from here.
struct ChooserAnswer {
  explicit ChooserAnswer(GtkResponseType answerWith, std::filesystem::path into = {})
      : button(answerWith), folder(std::move(into)) {}
  ~ChooserAnswer();
  ChooserAnswer(const ChooserAnswer&) = delete;
  ChooserAnswer& operator=(const ChooserAnswer&) = delete;

  void watch();

  GtkResponseType button;
  // For an Open dialog: the file selected before the answer.
  std::filesystem::path select;
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_SAVE;
  // Where to save instead of the offered folder (empty: the offered one).
  std::filesystem::path folder;
  std::string currentName;
  std::string currentFolder;
  bool confirmsOverwrite = false;
  bool answered = false;

 private:
  static gboolean respond(gpointer self);
  guint source_ = 0;
};

// The first visible message dialog (a question, a confirmation, an error), or null.
GtkWindow* openMessageDialog();

// The primary text of a message dialog.
std::string messageText(GtkWindow* dialog);

// Escape pressed in `window`, through GTK's own handling of a key press.
void pressEscape(GtkWindow* window);

// Answers the next message dialog that opens with `button` and records what it said; stops
// watching when it goes out of scope, answered or not.
class MessageAnswer {
 public:
  explicit MessageAnswer(GtkResponseType answerWith);
  ~MessageAnswer();
  MessageAnswer(const MessageAnswer&) = delete;
  MessageAnswer& operator=(const MessageAnswer&) = delete;

  GtkResponseType button;
  std::string text;
  std::string secondaryText;
  std::string title;
  bool modal = false;
  bool answered = false;

 private:
  static gboolean answer(gpointer self);
  guint source_;
};

// Counts the downloads of a web view's context that have ended (written, failed or cancelled),
// so that a test can wait for the end instead of for a while.
class DownloadWatch {
 public:
  explicit DownloadWatch(WebKitWebView* view);
  ~DownloadWatch();
  DownloadWatch(const DownloadWatch&) = delete;
  DownloadWatch& operator=(const DownloadWatch&) = delete;

  int ended() const { return ended_; }

 private:
  WebKitWebContext* context_;
  gulong handler_;
  int ended_ = 0;
};

// What the web view shows now, drawn afresh by the page: the visible area as 32-bit pixels,
// or null (a test failure) when it cannot be taken. Freed with cairo_surface_destroy.
cairo_surface_t* snapshot(WebKitWebView* view);

// A rectangle of a snapshot, in its pixels.
struct Region {
  int x;
  int y;
  int width;
  int height;
};

// How far two snapshots are apart within a region.
struct Difference {
  int largest = 0;  // per channel, 0 to 255
  int pixels = 0;   // pixels with a channel more than 8 apart
};

Difference compare(cairo_surface_t* a, cairo_surface_t* b, const Region& region);

// The frame on screen once the page has drawn what the scripts before it changed (two animation
// frames later). Freed with cairo_surface_destroy.
cairo_surface_t* drawnFrame(WebKitWebView* view);

// The region that the page script `box` gives as "x y width height", or nothing.
std::optional<Region> regionOf(WebKitWebView* view, const std::string& box);

// The page's styles as it declares them, without the host's user style sheets (which hold its
// pulses still).
void dropHostStyleSheets(WebKitWebView* view);

// The page's pulse animations that `which` (a condition on an animation `a`) picks, held at
// `milliseconds` into their period; false when none runs.
bool holdPulsesAt(WebKitWebView* view, const std::string& which, int milliseconds);

// Minimises the window as a window manager of the X11 desktop does: the manager unmaps the
// client's top-level window, which GDK reports as iconified (under a bare X server, with no
// manager, the tests play its part). Returns once GDK reports the window iconified.
// Waits until the page has loaded and its diagram shows a lit plate (an energised contact).
bool loadedWithLitPlates(WebKitWebView* view);

bool minimiseAsWindowManager(GtkWindow* window);
// Maps the minimised window again; returns once GDK no longer reports it iconified.
bool restoreAsWindowManager(GtkWindow* window);

// Points HOME and the XDG folders at RUNGWERK_TEST_HOME (shared between the processes of one
// test command) or a fresh temporary folder; Downloads is the download folder. Call before GTK.
void useTestHome();

}  // namespace rungwerk::host::testing
