// The host as a user meets it: the real window, web view, page and dialogs, under a real X
// server (the test command runs this under Xvfb). Each test drives GTK's loop until what it
// waits for has happened.

#include "host/main_window.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "host/asset_table.h"
#include "host/host_configuration.h"
#include "host/window_test_driver.h"

namespace rungwerk::host {
namespace {

namespace fs = std::filesystem;
using testing::downloadsFolder;
using testing::openMessageDialog;
using testing::readText;
using testing::runUntil;

// Each test gets a freshly built main window without an application, already loaded and with the
// page drawn into #root.
class HostWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.emplace(nullptr, configuration_, assets_);
    // Waits for the first load to finish before asking the page anything.
    ASSERT_TRUE(runUntil([&] { return !webkit_web_view_is_loading(view()); }));
    // The page draws into #root once its module script (and the core it awaits) has run.
    ASSERT_EQ(evaluate("new Promise(resolve => { const check = () => "
                       "document.getElementById('root').childElementCount > 0 ? resolve(true) "
                       ": setTimeout(check, 20); check(); })"),
              "true");
  }
  void TearDown() override {
    // The window belongs to GTK's toplevel list, so it is destroyed explicitly; resetting the
    // optional afterwards only drops the wrapper.
    if (window_) gtk_widget_destroy(GTK_WIDGET(window_->window()));
    window_.reset();
  }

  WebKitWebView* view() const { return window_->webView(); }

  std::string evaluate(const std::string& body) { return testing::evaluate(view(), body); }

  // Declared before window_, so the configuration and the assets exist when SetUp constructs the
  // window from them.
  const HostConfiguration configuration_ = buildHostConfigurationOnOwnThread();
  const AssetTable assets_{compiledAssets()};
  // An optional, so the window is made in SetUp, where a failed assertion can stop the test, not
  // in the fixture's constructor.
  std::optional<MainWindow> window_;
};

TEST_F(HostWindow, OpensWindowMainWithTitleSizeAndIcon) {
  GtkWindow* window = window_->window();
  EXPECT_STREQ(gtk_window_get_title(window), "Rungwerk");
  EXPECT_STREQ(gtk_widget_get_name(GTK_WIDGET(window)), "main");
  int width = 0;
  int height = 0;
  // Reads back the size given by gtk_window_set_default_size, not the size the window maps at.
  gtk_window_get_default_size(window, &width, &height);
  EXPECT_EQ(width, 1200);
  EXPECT_EQ(height, 800);
  GdkPixbuf* icon = gtk_window_get_icon(window);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), 32);
  EXPECT_EQ(gdk_pixbuf_get_height(icon), 32);
  EXPECT_TRUE(gdk_pixbuf_get_has_alpha(icon));
  // Resizable and decorated are GTK's defaults, which the window leaves unchanged.
  EXPECT_TRUE(gtk_window_get_resizable(window));
  EXPECT_TRUE(gtk_window_get_decorated(window));
}

TEST_F(HostWindow, StartsAtTheCompiledInPage) {
  // No development server is set in the test build, so the page comes from the compiled-in app
  // scheme.
  EXPECT_STREQ(webkit_web_view_get_uri(view()), "app://localhost/index.html");
  EXPECT_EQ(evaluate("document.title"), "Rungwerk — PLC Editor");
  EXPECT_EQ(evaluate("document.documentElement.lang"), "en");
  EXPECT_EQ(evaluate("document.characterSet"), "UTF-8");
  // The page is expected to carry a single stylesheet.
  EXPECT_EQ(evaluate("document.styleSheets.length"), "1");
}

// Polls every 20 ms until four rung numbers are drawn, which marks the demonstration program as
// loaded.
TEST_F(HostWindow, StartsShowingBranchDemoStopped) {
  // The frame loads the demonstration program right after its first display and draws it.
  EXPECT_EQ(evaluate("new Promise(resolve => { const check = () => "
                     "document.querySelectorAll('.canvas-container svg text.ladder-rung-number')"
                     ".length === 4 ? resolve(true) : setTimeout(check, 20); check(); })"),
            "true");
  // textContent joins every text node of the drawing, so each address only has to appear somewhere
  // in it.
  const std::string drawing =
      evaluate("document.querySelector('.canvas-container svg').textContent");
  for (const char* address : {"I:0/0", "I:0/5", "I:1/1", "Q:0/3", "Q:0/5"}) {
    EXPECT_NE(drawing.find(address), std::string::npos) << address;
  }
  EXPECT_EQ(evaluate("document.querySelector('.footer .status').textContent"), "Status: Stopped");
  EXPECT_EQ(evaluate("document.querySelector('.footer .cycle').textContent"), "Cycle: 0");
  EXPECT_EQ(evaluate("document.querySelector('.header-controls > .btn-success').textContent"),
            "▶ Start");
}

TEST_F(HostWindow, ADoubleClickOnAContactTogglesItsInput) {
  const std::string waitForDrawing =
      "new Promise(resolve => { const check = () => "
      "document.querySelectorAll('.canvas-container svg text.ladder-rung-number').length === 4 "
      "? resolve(true) : setTimeout(check, 20); check(); })";
  ASSERT_EQ(evaluate(waitForDrawing), "true");
  // The centre of the contact on I:0/0, in the web view's coordinates.
  const std::string centre = evaluate(
      "(() => { const plate = [...document.querySelectorAll('.canvas-container g.element-plate')]"
      ".find(g => g.textContent.includes('I:0/0')); const r = plate.getBoundingClientRect();"
      " return `${r.x + r.width / 2},${r.y + r.height / 2}`; })()");
  const auto comma = centre.find(',');
  ASSERT_NE(comma, std::string::npos) << centre;
  const double x = std::stod(centre.substr(0, comma));
  const double y = std::stod(centre.substr(comma + 1));
  const std::string markers = "document.querySelectorAll('circle.input-marker').length";
  // No input marker before the double click, exactly one after it.
  EXPECT_EQ(evaluate(markers), "0");
  testing::doubleClick(view(), x, y);
  EXPECT_TRUE(runUntil([&] { return evaluate(markers) == "1"; }));
  // The first click selected the contact, as a click does.
  EXPECT_EQ(evaluate("getComputedStyle(document.querySelector('.config-panel')).display"), "flex");
}

// Resolves three flags: the vertical scale is below 1, the box height equals the height attribute
// times that scale within a pixel, and the vertical offset equals the box's top within a pixel.
TEST_F(HostWindow, ANarrowedDrawingScalesItsBoxWithItFromTheTop) {
  // A click on an instruction opens the properties panel, which narrows the canvas area below the
  // drawing's full width: the drawing's box scales with it and starts where the drawing does.
  EXPECT_EQ(
      evaluate(
          "new Promise(resolve => { const check = () => { "
          "const plate = document.querySelector('.canvas-container g.element-plate'); "
          "if (!plate) return setTimeout(check, 20); "
          "plate.dispatchEvent(new MouseEvent('click', {bubbles: true})); "
          "const settle = () => { const svg = document.querySelector('.canvas-container svg'); "
          "if (!document.querySelector('.config-panel .config-group')) return setTimeout(settle, "
          "20); "
          "const box = svg.getBoundingClientRect(); const toScreen = svg.getScreenCTM(); "
          "const height = Number(svg.getAttribute('height')); "
          "resolve([toScreen.d < 1, Math.abs(box.height - height * toScreen.d) < 1, "
          "Math.abs(toScreen.f - box.top) < 1].join(' ')); }; settle(); }; check(); })"),
      "true true true");
}

TEST_F(HostWindow, ServesEveryAssetWithItsMediaTypeAndRefusesUnknownPaths) {
  // Each asset is fetched by its path; status, content type and byte length must match the table,
  // e.g. "200 <media type> <size>".
  for (const AssetEntry& entry : compiledAssets()) {
    const std::string path(entry.path);
    SCOPED_TRACE(path);
    EXPECT_EQ(evaluate("fetch('" + path +
                       "').then(async r => r.status + ' ' + "
                       "r.headers.get('content-type') + ' ' + (await r.arrayBuffer()).byteLength)"),
              "200 " + std::string(mediaTypeForPath(path)) + " " + std::to_string(entry.size));
  }
  // An unknown path makes fetch reject, not answer with an error status.
  EXPECT_EQ(
      evaluate("fetch('/assets/missing.js').then(r => 'answered ' + r.status, () => 'refused')"),
      "refused");
}

TEST_F(HostWindow, ConfirmAsksInAModalDialogOfTheWindow) {
  for (const auto& [button, expected] :
       {std::pair{GTK_RESPONSE_YES, "true"}, std::pair{GTK_RESPONSE_NO, "false"}}) {
    // Shared with the timeout callback through a pointer; it outlives the dialog because evaluate
    // runs the loop until confirm returns.
    struct Seen {
      GtkResponseType button;
      GtkWindow* parent;
      bool modal = false;
      std::string text;
      std::string title;
    } seen{button, window_->window(), false, {}, {}};
    // Polls every 50 ms until a message dialog is open, records what it shows and answers it with
    // the case's button.
    const guint watcher = g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
          auto* out = static_cast<Seen*>(data);
          GtkWindow* dialog = openMessageDialog();
          if (dialog == nullptr) return G_SOURCE_CONTINUE;
          // Modal and transient for the main window, both needed for the check to hold.
          out->modal =
              gtk_window_get_modal(dialog) && gtk_window_get_transient_for(dialog) == out->parent;
          char* text = nullptr;
          // g_object_get returns a copy of the text, freed once it has been copied.
          g_object_get(dialog, "text", &text, nullptr);
          out->text = text != nullptr ? text : "";
          g_free(text);
          out->title = gtk_window_get_title(dialog);
          gtk_dialog_response(GTK_DIALOG(dialog), out->button);
          return G_SOURCE_REMOVE;
        },
        &seen);
    // Blocks in evaluate until the callback's answer ends confirm; YES gives "true", NO gives
    // "false".
    EXPECT_EQ(evaluate("window.confirm('Are you sure you want to delete this program?')"),
              expected);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.text, "Are you sure you want to delete this program?");
    EXPECT_EQ(seen.title, "Rungwerk");
    // An empty text means the callback never answered, so its source is still running and must be
    // removed before seen goes out of scope.
    if (seen.text.empty()) g_source_remove(watcher);
  }
}

TEST_F(HostWindow, ExportIsOfferedInASaveDialogAtTheDownloadsFolder) {
  const fs::path target = downloadsFolder() / "branch_demo.json";
  // Removed first, so the later existence check proves a file written by this test.
  fs::remove(target);
  // The JavaScript literal below spells the same text with \n escapes, so the saved bytes must
  // equal this string.
  const std::string document = "{\n  \"name\": \"Branch Demo #2 — ü\"\n}";

  testing::ChooserAnswer answer{GTK_RESPONSE_ACCEPT};
  // Watching starts before the click so the save dialog is caught as soon as it opens.
  answer.watch();
  EXPECT_EQ(evaluate("(() => { const a = document.createElement('a');"
                     " a.href = 'data:text/json;charset=utf-8,' + encodeURIComponent(" +
                     std::string("'{\\n  \"name\": \"Branch Demo #2 — ü\"\\n}'") +
                     "); a.download = 'branch_demo.json'; document.body.appendChild(a);"
                     " a.click(); a.remove(); return 'clicked'; })()"),
            "clicked");
  ASSERT_TRUE(runUntil([&] { return answer.answered; }));
  EXPECT_EQ(answer.currentName, "branch_demo.json");
  EXPECT_EQ(fs::path(answer.currentFolder), downloadsFolder());
  // The dialog must ask before overwriting an existing file.
  EXPECT_TRUE(answer.confirmsOverwrite);
  ASSERT_TRUE(runUntil([&] { return fs::exists(target) && readText(target) == document; }))
      << "saved: " << readText(target);
}

// A large export is a blob: address of the page's own bytes; it is saved the same way.
TEST_F(HostWindow, ABlobExportIsSavedByteForByte) {
  const fs::path target = downloadsFolder() / "branch_demo.xml";
  fs::remove(target);
  // The expected file holds the same bytes the page encodes with TextEncoder, including the UTF-8
  // ü.
  const std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a b=\"\u00fc\" />\n";

  testing::ChooserAnswer answer{GTK_RESPONSE_ACCEPT};
  answer.watch();
  EXPECT_EQ(
      evaluate("(() => { const bytes = new TextEncoder().encode("
               "'<?xml version=\"1.0\" encoding=\"utf-8\"?>\\n<a b=\"\u00fc\" />\\n');"
               " const a = document.createElement('a');"
               " a.href = URL.createObjectURL(new Blob([bytes], { type: 'application/xml' }));"
               " a.download = 'branch_demo.xml'; document.body.appendChild(a);"
               " a.click(); a.remove(); return 'clicked'; })()"),
      "clicked");
  ASSERT_TRUE(runUntil([&] { return answer.answered; }));
  EXPECT_EQ(answer.currentName, "branch_demo.xml");
  // Waits until the blob's bytes have been written in full, compared byte for byte.
  ASSERT_TRUE(runUntil([&] { return fs::exists(target) && readText(target) == document; }))
      << "saved: " << readText(target);
}

TEST_F(HostWindow, CancellingTheSaveDialogWritesNothing) {
  const fs::path existing = downloadsFolder() / "untitled_program.json";
  fs::create_directories(downloadsFolder());
  // A file already under the suggested name, whose content must survive the cancelled save.
  std::ofstream(existing) << "keep me";
  const auto entriesBefore =
      std::distance(fs::directory_iterator(downloadsFolder()), fs::directory_iterator());

  testing::ChooserAnswer answer{GTK_RESPONSE_CANCEL};
  const testing::DownloadWatch downloads(view());
  answer.watch();
  evaluate(
      "(() => { const a = document.createElement('a'); a.href = "
      "'data:text/json;charset=utf-8,%7B%7D';"
      " a.download = 'untitled_program.json'; document.body.appendChild(a); a.click(); a.remove();"
      " return 1; })()");
  ASSERT_TRUE(runUntil([&] { return answer.answered; }));
  // Waits for the download to end, so the folder is not checked while a file could still be
  // written.
  ASSERT_TRUE(runUntil([&] { return downloads.ended() == 1; })) << "the download never ended";
  EXPECT_EQ(readText(existing), "keep me");
  // The same entry count shows that nothing, not even a partial file, was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(downloadsFolder()), fs::directory_iterator()),
            entriesBefore)
      << "no partial file left behind";
}

TEST_F(HostWindow, OpenFileShowsTheFileChooserAndOpensTheChosenFile) {
  const fs::path chosen = downloadsFolder() / "opened_in_host.json";
  fs::create_directories(downloadsFolder());
  // A one-rung program whose contact address I:4/2 is not in the demonstration, so seeing it drawn
  // proves the file was opened.
  std::ofstream(chosen) << R"({"name": "Opened In Host", "cycleTime": 100, "rungs": [)"
                        << R"({"id": "r1", "enabled": true, "series": [)"
                        << R"({"type": "contact", "contactType": "NO", "address": "I:4/2"}]}]})";

  // The page asks the web view for a file chooser; the web view's own handler shows GTK's.
  bool asked = false;
  // Returning FALSE lets the web view's own handler go on to show GTK's chooser; the flag only
  // records that the page asked.
  g_signal_connect(view(), "run-file-chooser",
                   G_CALLBACK(+[](WebKitWebView*, WebKitFileChooserRequest*, gpointer flag) {
                     *static_cast<bool*>(flag) = true;
                     return FALSE;
                   }),
                   &asked);
  testing::ChooserAnswer answer{GTK_RESPONSE_ACCEPT};
  answer.select = chosen;
  answer.watch();
  // Opens the programs panel, where the "Open File…" button is.
  ASSERT_TRUE(testing::clickButton(view(), "📁 Programs"));
  // A real press of the pointer: the web view shows a file chooser only for a user's click.
  ASSERT_TRUE(testing::clickButton(view(), "Open File…"));
  ASSERT_TRUE(runUntil([&] { return asked; }));
  ASSERT_TRUE(runUntil([&] { return answer.answered; }));
  EXPECT_EQ(answer.action, GTK_FILE_CHOOSER_ACTION_OPEN);
  // Done only when the contact from the file is drawn and the active program name is the file's.
  ASSERT_TRUE(runUntil([&] {
    return evaluate(
               "[...document.querySelectorAll('svg text')].some((t) => t.textContent === "
               "'I:4/2') && document.querySelector('.item-name.active')?.textContent") ==
           "Opened In Host";
  }));
}

TEST_F(HostWindow, NavigationAwayFromTheAppIsRefused) {
  // The decision is made in the emission that the hook sees; once it has run, it has been made.
  struct Asked {
    std::string uri;
  } asked;
  const guint signal = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
  // The hook records the target of each navigation decision and returns TRUE to stay installed.
  const gulong hook = g_signal_add_emission_hook(
      signal, 0,
      [](GSignalInvocationHint*, guint, const GValue* values, gpointer data) -> gboolean {
        // values[0] is the emitting view; values[1] is the decision argument.
        auto* decision = WEBKIT_POLICY_DECISION(g_value_get_object(&values[1]));
        if (WEBKIT_IS_NAVIGATION_POLICY_DECISION(decision)) {
          WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
              WEBKIT_NAVIGATION_POLICY_DECISION(decision));
          static_cast<Asked*>(data)->uri =
              webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        }
        return TRUE;
      },
      &asked, nullptr);
  evaluate("(() => { location.href = 'https://example.com/'; return 1; })()");
  EXPECT_TRUE(runUntil([&] { return asked.uri == "https://example.com/"; }));
  // Removed once the decision is seen, before asked goes out of scope.
  g_signal_remove_emission_hook(signal, hook);
  // The address is unchanged, so the navigation was refused.
  EXPECT_STREQ(webkit_web_view_get_uri(view()), "app://localhost/index.html");
  // A refused new window makes window.open return null.
  EXPECT_EQ(evaluate("String(window.open('https://example.com/'))"), "null");
  EXPECT_STREQ(webkit_web_view_get_uri(view()), "app://localhost/index.html");
}

TEST_F(HostWindow, DragDataKeepsTextUnderBothTypes) {
  // Both types keep their own text, and a type never set reads back as an empty string.
  EXPECT_EQ(evaluate("(() => { const d = new DataTransfer(); d.setData('text/plain', 'contact-no');"
                     " d.setData('application/json', '{\"a\":1}');"
                     " return [d.getData('text/plain'), d.getData('application/json'),"
                     " d.getData('text/html') === ''].join('|'); })()"),
            "contact-no|{\"a\":1}|true");
}

// Two processes share the test's home: the first stores, the second (a restart) reads back.
TEST_F(HostWindow, PageStorageWrite) {
  // Writes to localStorage and IndexedDB and resolves only after the transaction completes and the
  // database closes, so both are stored before the process ends.
  EXPECT_EQ(
      evaluate("new Promise((resolve, reject) => {"
               " localStorage.setItem('restart-check', 'kept');"
               " const open = indexedDB.open('restart-check', 1);"
               " open.onupgradeneeded = () => open.result.createObjectStore('items');"
               " open.onerror = () => reject(open.error);"
               " open.onsuccess = () => { const tx = open.result.transaction('items', 'readwrite');"
               "  tx.objectStore('items').put('survived', 'key');"
               "  tx.oncomplete = () => { open.result.close(); resolve('stored'); };"
               "  tx.onerror = () => reject(tx.error); }; })"),
      "stored");
}

TEST_F(HostWindow, PageStorageRead) {
  // onupgradeneeded creates the store on a fresh profile, so the open succeeds; only "kept
  // survived" proves the earlier write persisted across the restart.
  EXPECT_EQ(evaluate("new Promise((resolve, reject) => {"
                     " const open = indexedDB.open('restart-check', 1);"
                     " open.onupgradeneeded = () => open.result.createObjectStore('items');"
                     " open.onerror = () => reject(open.error);"
                     " open.onsuccess = () => { const get = open.result.transaction('items')"
                     "  .objectStore('items').get('key');"
                     "  get.onsuccess = () => resolve(localStorage.getItem('restart-check') + ' ' "
                     "+ get.result); }; })"),
            "kept survived");
  // The storage folder exists under the identifier-named path the window's context uses.
  EXPECT_TRUE(fs::exists(pageDataDirectory(configuration_)));
}

}  // namespace
}  // namespace rungwerk::host
