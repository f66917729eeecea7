// How the real window ends and recovers (under Xvfb): closing asks first only when the page has
// unsaved work, a page that does not answer is never closed unasked, a failed export says so,
// and a crashed page comes back.

#include "host/page_lifecycle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/asset_table.h"
#include "host/host_configuration.h"
#include "host/main_window.h"
#include "host/window_test_driver.h"

namespace rungwerk::host {
namespace {

namespace fs = std::filesystem;
using testing::MessageAnswer;
using testing::messageText;
using testing::openMessageDialog;
using testing::pressEscape;
using testing::runUntil;

constexpr const char* kNotResponding = "The editor is not responding";

constexpr const char* kWaitForDemo =
    "new Promise(resolve => { const check = () => "
    "document.querySelectorAll('svg text.ladder-rung-number').length >= 4 ? resolve('drawn') "
    ": setTimeout(check, 20); check(); })";

// The web processes this process started (WebKit's renderers of our pages).
std::vector<pid_t> webProcesses() {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string pid, command, state;
    pid_t parent = 0;
    if (stat >> pid >> command >> state >> parent && parent == getpid() &&
        command.find("WebKitWebProces") != std::string::npos) {
      found.push_back(std::stoi(pid));
    }
  }
  return found;
}

class PageLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.emplace(nullptr, configuration_, assets_);
    g_signal_connect(window_->window(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer closed) {
                       *static_cast<bool*>(closed) = true;
                     }),
                     &closed_);
    ASSERT_TRUE(runUntil([&] { return !webkit_web_view_is_loading(view()); }));
    ASSERT_EQ(evaluate(kWaitForDemo), "drawn");
  }
  void TearDown() override {
    if (!closed_) gtk_widget_destroy(GTK_WIDGET(window_->window()));
    window_.reset();
  }

  WebKitWebView* view() const { return window_->webView(); }
  std::string evaluate(const std::string& body) { return testing::evaluate(view(), body); }
  // What the user does to close: the window manager's close button.
  void closeWindow() { gtk_window_close(window_->window()); }

  // An edit by a real press on "+ Add Rung" (a page asks before unloading only after the user
  // has done something in it); the header then shows the marker.
  void editProgram() {
    const std::string at = evaluate(
        "(() => { const r = [...document.querySelectorAll('button')]"
        ".find(b => b.textContent === '+ Add Rung').getBoundingClientRect();"
        " return Math.round(r.x + r.width / 2) + ' ' + Math.round(r.y + r.height / 2); })()");
    int x = 0;
    int y = 0;
    ASSERT_EQ(std::sscanf(at.c_str(), "%d %d", &x, &y), 2) << at;
    testing::click(view(), x, y);
    EXPECT_EQ(evaluate("new Promise(resolve => { const check = () => { const m = "
                       "document.querySelector('.modified-marker'); m ? resolve(m.textContent) "
                       ": setTimeout(check, 20); }; check(); })"),
              "• Branch Demo");
  }

  // Sends the page a script without waiting for it; it runs before anything asked later.
  void runInPage(const std::string& script) {
    webkit_web_view_evaluate_javascript(view(), script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  }

  // The message dialog that opens next (null when none opens).
  GtkWindow* awaitMessageDialog() {
    runUntil([] { return openMessageDialog() != nullptr; }, std::chrono::seconds(30));
    return openMessageDialog();
  }

  const HostConfiguration configuration_ = buildHostConfigurationOnOwnThread();
  const AssetTable assets_{compiledAssets()};
  std::optional<MainWindow> window_;
  bool closed_ = false;
};

// The page's script thread held in an alert until released: a page that answers nothing, for as
// long as the test wants.
class HeldInAlert {
 public:
  explicit HeldInAlert(WebKitWebView* view) : view_(view) {
    handler_ = g_signal_connect(
        view, "script-dialog",
        G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) -> gboolean {
          if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_ALERT) {
            return FALSE;
          }
          static_cast<HeldInAlert*>(self)->dialog_ = webkit_script_dialog_ref(dialog);
          return TRUE;
        }),
        this);
    webkit_web_view_evaluate_javascript(view, "alert('held')", -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    EXPECT_TRUE(runUntil([&] { return dialog_ != nullptr; }));
  }
  ~HeldInAlert() {
    release();
    g_signal_handler_disconnect(view_, handler_);
  }
  HeldInAlert(const HeldInAlert&) = delete;
  HeldInAlert& operator=(const HeldInAlert&) = delete;

  void release() {
    if (dialog_ == nullptr) return;
    webkit_script_dialog_close(dialog_);
    webkit_script_dialog_unref(dialog_);
    dialog_ = nullptr;
  }

 private:
  WebKitWebView* view_;
  gulong handler_;
  WebKitScriptDialog* dialog_ = nullptr;
};

TEST_F(PageLifecycle, ClosingWithNothingUnsavedAsksNothing) {
  const MessageAnswer answer{GTK_RESPONSE_CANCEL};
  closeWindow();
  EXPECT_TRUE(runUntil([&] { return closed_; }));
  EXPECT_FALSE(answer.answered) << "asked: " << answer.text;
}

TEST_F(PageLifecycle, ClosingWithUnsavedChangesAsksFirstCancelKeepsDiscardCloses) {
  editProgram();
  const MessageAnswer cancel{GTK_RESPONSE_CANCEL};
  closeWindow();
  ASSERT_TRUE(runUntil([&] { return cancel.answered; }));
  EXPECT_EQ(cancel.text, "Discard changes to Branch Demo?");
  EXPECT_EQ(cancel.title, "Rungwerk");
  EXPECT_TRUE(cancel.modal);
  // Kept open, with the edit: the page still answers and still has five rungs.
  EXPECT_EQ(evaluate("document.querySelectorAll('svg text.ladder-rung-number').length"), "5");
  EXPECT_FALSE(closed_);

  const MessageAnswer discard{GTK_RESPONSE_ACCEPT};
  closeWindow();
  ASSERT_TRUE(runUntil([&] { return discard.answered; }));
  EXPECT_TRUE(runUntil([&] { return closed_; }));
}

TEST_F(PageLifecycle, APageThatDoesNotAnswerIsNeverClosedUnaskedDiscardEndsIt) {
  // A page stuck in a loop, far longer than any test waits.
  runInPage("{ const end = Date.now() + 600000; while (Date.now() < end) {} }");
  closeWindow();
  closeWindow();  // impatient: the second close waits for the same answer
  GtkWindow* notice = awaitMessageDialog();
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(closed_);
  EXPECT_EQ(messageText(notice), kNotResponding);
  EXPECT_STREQ(gtk_window_get_title(notice), "Rungwerk");
  EXPECT_TRUE(gtk_window_get_modal(notice));
  // Another close while the notice is open shows the same notice, nothing more.
  closeWindow();
  EXPECT_EQ(openMessageDialog(), notice);
  EXPECT_FALSE(closed_);

  const MessageAnswer discard{GTK_RESPONSE_ACCEPT};
  ASSERT_TRUE(runUntil([&] { return discard.answered; }));
  EXPECT_EQ(discard.text, kNotResponding);
  EXPECT_TRUE(runUntil([&] { return closed_; }));
  // The looping page does not outlive its window.
  EXPECT_TRUE(runUntil([] { return webProcesses().empty(); }));
}

TEST_F(PageLifecycle, WaitingForAPageThatDoesNotAnswerKeepsTheWindowUntilItAsks) {
  editProgram();
  HeldInAlert held(view());
  closeWindow();
  GtkWindow* notice = awaitMessageDialog();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(messageText(notice), kNotResponding);
  const MessageAnswer wait{GTK_RESPONSE_CANCEL};
  ASSERT_TRUE(runUntil([&] { return wait.answered; }));
  EXPECT_FALSE(closed_);

  // Closing again after waiting asks again at once; Escape waits as well.
  closeWindow();
  notice = awaitMessageDialog();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(messageText(notice), kNotResponding);
  pressEscape(notice);
  EXPECT_TRUE(runUntil([] { return openMessageDialog() == nullptr; }));
  EXPECT_FALSE(closed_);

  // The page answers at last: its question, and Cancel keeps the window and the edit.
  const MessageAnswer cancel{GTK_RESPONSE_CANCEL};
  held.release();
  ASSERT_TRUE(runUntil([&] { return cancel.answered; }));
  EXPECT_EQ(cancel.text, "Discard changes to Branch Demo?");
  EXPECT_EQ(evaluate("document.querySelectorAll('svg text.ladder-rung-number').length"), "5");
  EXPECT_FALSE(closed_);
}

TEST_F(PageLifecycle, ASecondCloseWhileTheQuestionIsOpenKeepsItAndEscapeCancels) {
  editProgram();
  closeWindow();
  GtkWindow* question = awaitMessageDialog();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(messageText(question), "Discard changes to Branch Demo?");
  closeWindow();
  EXPECT_EQ(openMessageDialog(), question);
  EXPECT_FALSE(closed_);
  pressEscape(question);
  EXPECT_TRUE(runUntil([] { return openMessageDialog() == nullptr; }));
  EXPECT_FALSE(closed_);
  EXPECT_EQ(evaluate("document.querySelectorAll('svg text.ladder-rung-number').length"), "5");
}

TEST_F(PageLifecycle, AnExportThatCannotBeWrittenIsReportedNamingTheFile) {
  // A folder that cannot be written even with every permission: a read-only file system.
  const fs::path readOnly = "/sys";
  testing::ChooserAnswer save{GTK_RESPONSE_ACCEPT, readOnly};
  const MessageAnswer error{GTK_RESPONSE_OK};
  save.watch();
  evaluate(
      "(() => { const a = document.createElement('a');"
      " a.href = 'data:text/json;charset=utf-8,%7B%7D'; a.download = 'read_only_target.json';"
      " document.body.appendChild(a); a.click(); a.remove(); return 1; })()");
  ASSERT_TRUE(runUntil([&] { return error.answered; }));
  EXPECT_EQ(error.text, "The file /sys/read_only_target.json was not saved");
  EXPECT_FALSE(error.secondaryText.empty());
  EXPECT_TRUE(error.modal);
  EXPECT_FALSE(fs::exists(readOnly / "read_only_target.json"));
}

TEST_F(PageLifecycle, ACrashedPageIsReportedAndLoadedAgain) {
  const std::vector<pid_t> processes = webProcesses();
  ASSERT_EQ(processes.size(), 1U);
  const MessageAnswer told{GTK_RESPONSE_OK};
  int loads = 0;
  g_signal_connect(view(), "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer count) {
                     if (event == WEBKIT_LOAD_FINISHED) ++*static_cast<int*>(count);
                   }),
                   &loads);
  ASSERT_EQ(kill(processes.front(), SIGKILL), 0);
  ASSERT_TRUE(runUntil([&] { return told.answered; }));
  EXPECT_EQ(told.text, "The editor stopped unexpectedly");
  EXPECT_NE(told.secondaryText.find("crashed"), std::string::npos) << told.secondaryText;
  EXPECT_TRUE(told.modal);
  // A new web process loads the page again and draws the start-up program.
  ASSERT_TRUE(runUntil([&] { return loads == 1; }));
  EXPECT_EQ(evaluate(kWaitForDemo), "drawn");
  EXPECT_EQ(webProcesses().size(), 1U);
  EXPECT_FALSE(closed_);
}

}  // namespace
}  // namespace rungwerk::host
