#pragma once

// The real window for the printing tests and measurements: scripts in the page, a program
// opened as a chosen file, the page's prints sent to a PDF file with file settings (no dialog),
// pictures saved through the Save dialog, and poppler's tools to read a PDF back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/asset_table.h"
#include "host/gobject_ptr.h"
#include "host/host_configuration.h"
#include "host/main_window.h"
#include "host/print_view.h"
#include "host/printing.h"
#include "host/window_test_driver.h"

namespace rungwerk::host::testing {

namespace fs = std::filesystem;

// Helpers defined in front of every script: find a button by its text, and wait for a condition.
constexpr const char* kPrelude =
    "const button = (text) => [...document.querySelectorAll('button')]"
    "  .find((b) => b.textContent === text);"
    "const until = (check) => new Promise((resolve, reject) => {"
    "  const start = Date.now();"
    "  const poll = () => { const value = check();"
    "    if (value) resolve(value);"
    "    else if (Date.now() - start > 20000) reject(new Error('timed out: ' + check));"
    "    else setTimeout(poll, 20); };"
    "  poll(); });";

// Defines `jobs(change)`: opens the page's print job store, lets `change(store)` change it in one
// transaction, and gives the number of jobs it then holds.
inline const std::string kPrintJobs =
    "const jobs = (change) => new Promise((resolve, reject) => {"
    "  const opening = indexedDB.open('rungwerk-print', 1);"
    "  opening.onupgradeneeded = () => opening.result.createObjectStore('jobs');"
    "  opening.onerror = () => reject(opening.error);"
    "  opening.onsuccess = () => {"
    "    const db = opening.result;"
    "    const tx = db.transaction('jobs', 'readwrite');"
    "    change(tx.objectStore('jobs'));"
    "    const counted = tx.objectStore('jobs').count();"
    "    tx.oncomplete = () => { db.close(); resolve(counted.result); };"
    "    tx.onerror = () => reject(tx.error); }; });";

// The output of a command, or "" when it failed (a test failure).
inline std::string commandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return output;
  }
  std::array<char, 4096> buffer{};
  std::size_t read = 0;
  while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    output.append(buffer.data(), read);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return output;
}

inline std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

inline int pdfPages(const fs::path& pdf) {
  const std::string info = commandOutput(std::string(PDFINFO) + " " + quoted(pdf));
  std::smatch match;
  if (!std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))"))) {
    ADD_FAILURE() << info;
    return 0;
  }
  return std::stoi(match[1]);
}

inline std::string pdfPageText(const fs::path& pdf, int page) {
  const std::string number = std::to_string(page);
  return commandOutput(std::string(PDFTOTEXT) + " -f " + number + " -l " + number + " " +
                       quoted(pdf) + " -");
}

// A program of `count` rungs, one contact and one coil each; rung 4 has a comment and its
// contact's address a symbol.
inline std::string programDocument(const std::string& name, int count) {
  std::ostringstream out;
  out << R"({"name": ")" << name << R"(", "cycleTime": 100, "rungs": [)";
  for (int i = 0; i < count; ++i) {
    if (i > 0) out << ',';
    out << R"({"id": "r)" << i << R"(", "enabled": true, )";
    if (i == 3) out << R"("comment": "Check the guard door", )";
    out << R"("series": [{"type": "contact", "contactType": "NO", "address": "I:)" << i
        << R"(/1"}, {"type": "coil", "coilType": "OTE", "address": "Q:)" << i << R"(/1"}]})";
  }
  out << R"(], "symbols": [{"address": "I:3/1", "name": "DOOR_OK", )"
      << R"("description": "Guard door closed"}]})";
  return out.str();
}

class PrintingWindow : public ::testing::Test {
 public:
  void SetUp() override {
    window_.emplace(nullptr, configuration_, assets_);
    ASSERT_TRUE(testing::loadedWithLitPlates(view()));
  }
  void TearDown() override {
    if (window_) gtk_widget_destroy(GTK_WIDGET(window_->window()));
    window_.reset();
  }

  WebKitWebView* view() const { return window_->webView(); }

  // Runs `statements` in an async function in the page, after the prelude.
  std::string page(const std::string& statements) {
    return testing::evaluate(view(),
                             std::string("(async () => { ") + kPrelude + statements + " })()",
                             std::chrono::seconds(60));
  }

  // Opens `document` as a file through "Open File…"'s field, as a chosen file arrives.
  void openProgram(const std::string& document, const std::string& name) {
    const std::string script =
        "button('📁 Programs')?.click();"
        "const field = await until(() => document.querySelector('input[type=file]'));"
        "const files = new DataTransfer();"
        "files.items.add(new File([" +
        jsString(document) +
        "], 'program.json'));"
        "field.files = files.files;"
        "field.dispatchEvent(new Event('change', { bubbles: true }));"
        "await until(() => document.querySelector('.item-name.active')?.textContent === " +
        jsString(name) + ");" + "button('✕ Close').click(); return 'open';";
    ASSERT_EQ(page(script), "open");
  }

  static std::string jsString(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
      if (c == '\n') {
        out += "\\n";
        continue;
      }
      if (c == '\'' || c == '\\') out += '\\';
      out += c;
    }
    return out + "'";
  }

  // From here on, the page's print requests print to `pdf` without a dialog, through the host's
  // print in a view of its own; `ended` counts the prints that ended, `endings` how each did.
  void printInto(const fs::path& pdf,
                 GtkPageOrientation orientation = GTK_PAGE_ORIENTATION_PORTRAIT) {
    target_ = "file://" + pdf.string();
    orientation_ = orientation;
    // The host's own handler (of no data), which shows the print dialog, and this one's earlier.
    for (gpointer data : {static_cast<gpointer>(nullptr), static_cast<gpointer>(this)}) {
      g_signal_handlers_disconnect_matched(
          view(), static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
          g_signal_lookup("print", WEBKIT_TYPE_WEB_VIEW), 0, nullptr, nullptr, data);
    }
    g_signal_connect(
        view(), "print",
        G_CALLBACK(+[](WebKitWebView* editor, WebKitPrintOperation*, gpointer data) -> gboolean {
          auto* self = static_cast<PrintingWindow*>(data);
          self->printAsked_ = std::chrono::steady_clock::now();
          auto settings = GObjectPtr<GtkPrintSettings>::adopt(gtk_print_settings_new());
          gtk_print_settings_set_printer(settings.get(), "Print to File");
          gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
          gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI,
                                 self->target_.c_str());
          auto setup = GObjectPtr<GtkPageSetup>::adopt(newPrintedPageSetup());
          gtk_page_setup_set_orientation(setup.get(), self->orientation_);
          print(preparePrint(editor), self->window_->window(), std::move(settings),
                std::move(setup), [self](PrintEnd how) {
                  ++self->ended_;
                  self->endings_.push_back(how);
                  if (self->progressAtStart_ && progressWindow() == nullptr)
                    ++self->endedWithProgress_;
                });
          self->progressAtStart_ = progressWindow() != nullptr;
          return TRUE;
        }),
        this);
  }

  // "Print…" from the program list, as a user asks for a print.
  void pressPrint() {
    EXPECT_EQ(page("button('📁 Programs').click(); (await until(() => button('Print…'))).click(); "
                   "return 'printing';"),
              "printing");
  }

  // The host's "Printing…" window while it is shown.
  static GtkWidget* progressWindow() {
    GList* toplevels = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* at = toplevels; at != nullptr; at = at->next) {
      auto* widget = GTK_WIDGET(at->data);
      if (gtk_widget_get_visible(widget) &&
          g_strcmp0(gtk_widget_get_name(widget), "print-progress") == 0) {
        found = widget;
      }
    }
    g_list_free(toplevels);
    return found;
  }

  // The view the host prints from while a print is under way, or null.
  static WebKitWebView* printView() {
    GList* toplevels = gtk_window_list_toplevels();
    WebKitWebView* found = nullptr;
    for (GList* at = toplevels; at != nullptr; at = at->next) {
      if (!GTK_IS_OFFSCREEN_WINDOW(at->data)) continue;
      GtkWidget* child = gtk_bin_get_child(GTK_BIN(at->data));
      if (child != nullptr && WEBKIT_IS_WEB_VIEW(child)) found = WEBKIT_WEB_VIEW(child);
    }
    g_list_free(toplevels);
    return found;
  }

  // The web processes this process runs now (its own children).
  static std::vector<int> webProcesses() {
    std::vector<int> found;
    const std::string parent = std::to_string(getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      // "pid (command) state ppid ...": the command may hold spaces, so read from its end.
      const std::string stat = testing::readText(entry.path() / "stat");
      const auto close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(stat.substr(close + 2));
      std::string state;
      std::string ppid;
      rest >> state >> ppid;
      if (ppid == parent && stat.find("(WebKitWebProces") != std::string::npos && state != "Z")
        found.push_back(std::stoi(name));
    }
    return found;
  }

  // The picture chosen in "Export Picture…" (`choose` sets the dialog's fields), saved through
  // the Save dialog; gives its path.
  fs::path exportPicture(const std::string& choose, const std::string& fileName) {
    const fs::path target = downloadsFolder() / fileName;
    fs::remove(target);
    ChooserAnswer answer{GTK_RESPONSE_ACCEPT};
    const testing::DownloadWatch downloads(view());
    answer.watch();
    const std::string set =
        "const choose = (field, value) => { const select = dialog.querySelector(field);"
        "  select.value = value; select.dispatchEvent(new Event('change', { bubbles: true })); };";
    EXPECT_EQ(
        page(
            "button('📁 Programs')?.click(); (await until(() => button('Export Picture…'))).click();"
            "const dialog = await until(() => document.querySelector('.picture-dialog'));" +
            set + choose +
            "await new Promise((resolve) => requestAnimationFrame(resolve));"
            "button('Export').click(); return 'exported';"),
        "exported");
    EXPECT_TRUE(runUntil([&] { return answer.answered; }));
    EXPECT_TRUE(runUntil([&] { return downloads.ended() == 1; }));
    EXPECT_EQ(answer.currentName, fileName);
    return target;
  }

  const HostConfiguration configuration_ = buildHostConfigurationOnOwnThread();
  const AssetTable assets_{compiledAssets()};
  std::optional<MainWindow> window_;
  std::string target_;
  GtkPageOrientation orientation_ = GTK_PAGE_ORIENTATION_PORTRAIT;
  int ended_ = 0;
  std::vector<PrintEnd> endings_;
  // Prints whose "Printing…" window was there from their start and had gone at their end.
  int endedWithProgress_ = 0;
  bool progressAtStart_ = false;
  // When the page last asked to print, its pages prepared.
  std::chrono::steady_clock::time_point printAsked_;
};

}  // namespace rungwerk::host::testing
