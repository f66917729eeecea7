// How the real window ends and recovers (under Xvfb): closing asks first only when the page has
// unsaved work, a failed export says so, and a crashed page comes back.

#include "host/page_lifecycle.h"

#include <gtest/gtest.h>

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
using testing::openMessageDialog;
using testing::runUntil;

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

  const HostConfiguration configuration_ = buildHostConfigurationOnOwnThread();
  const AssetTable assets_{compiledAssets()};
  std::optional<MainWindow> window_;
  bool closed_ = false;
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
