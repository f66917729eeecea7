// A window that nobody can see does no drawing, while its program runs on: the real window
// under Xvfb, minimised as a window manager does it, and covered by another window. The scans
// of a running program go on; a timer of the test's own in the page, with the period of a scan,
// is the clock the tests wait by (the footer's cycle count is not redrawn while nobody sees it).

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/asset_table.h"
#include "host/host_configuration.h"
#include "host/main_window.h"
#include "host/window_test_driver.h"

namespace rungwerk::host {
namespace {

using testing::runUntil;

class HiddenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.emplace(nullptr, configuration_, assets_);
    ASSERT_TRUE(runUntil([&] { return !webkit_web_view_is_loading(view()); }));
    ASSERT_TRUE(runUntil([&] {
      return evaluate("document.querySelectorAll('svg text.ladder-rung-number').length") == "4";
    }));
    // Animation frames and ticks of 100 ms counted from here on.
    evaluate(
        "(() => { window.frames_ = 0; const count = () => { window.frames_++;"
        " requestAnimationFrame(count); }; requestAnimationFrame(count);"
        " window.ticks_ = 0; setInterval(() => window.ticks_++, 100); return 1; })()");
    evaluate(
        "(() => { document.querySelector('.header-controls > .btn-success').click();"
        " return 1; })()");
    ASSERT_TRUE(runUntil([&] { return cycle() > 0; }));
  }
  void TearDown() override {
    if (window_) gtk_widget_destroy(GTK_WIDGET(window_->window()));
    window_.reset();
  }

  WebKitWebView* view() const { return window_->webView(); }
  GtkWindow* window() const { return window_->window(); }
  std::string evaluate(const std::string& body) { return testing::evaluate(view(), body); }

  int cycle() {
    return std::stoi(
        "0" +
        evaluate("document.querySelector('.footer .cycle').textContent.replace('Cycle: ', '')"));
  }
  int frames() { return std::stoi(evaluate("window.frames_")); }
  int ticks() { return std::stoi(evaluate("window.ticks_")); }
  std::string visibility() { return evaluate("document.visibilityState"); }

  // The animation frames the page draws over `count` more ticks.
  int framesOver(int count) {
    const int fromTick = ticks();
    const int fromFrame = frames();
    EXPECT_TRUE(runUntil([&] { return ticks() >= fromTick + count; }));
    return frames() - fromFrame;
  }

  const HostConfiguration configuration_ = buildHostConfigurationOnOwnThread();
  const AssetTable assets_{compiledAssets()};
  std::optional<MainWindow> window_;
};

TEST_F(HiddenWindow, MinimisedItDrawsNothingWhileScansGoOnAndDrawsAgainWhenRestored) {
  EXPECT_EQ(visibility(), "visible");
  EXPECT_GT(framesOver(3), 0);

  const int cycleShown = cycle();
  ASSERT_TRUE(testing::minimiseAsWindowManager(window()));
  EXPECT_TRUE(runUntil([&] { return visibility() == "hidden"; }));
  framesOver(1);  // a frame already on its way may still come
  EXPECT_EQ(framesOver(5), 0);
  // Timers keep their pace: ten ticks of 100 ms take about a second of the page's time (a
  // hidden page's timers, slowed down to one a second, would take ten).
  const double from = std::stod(evaluate("performance.now()"));
  framesOver(10);
  EXPECT_LT(std::stod(evaluate("performance.now()")) - from, 5000);

  ASSERT_TRUE(testing::restoreAsWindowManager(window()));
  EXPECT_TRUE(runUntil([&] { return visibility() == "visible"; }));
  EXPECT_GT(framesOver(3), 0);
  // The scans went on meanwhile, and the footer shows where they are.
  EXPECT_GE(cycle(), cycleShown + 15);
}

TEST_F(HiddenWindow, CoveredCompletelyItDrawsNothingUntilAPartOfItShowsAgain) {
  gtk_widget_grab_focus(GTK_WIDGET(view()));
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window())), &x, &y);
  int width = 0;
  int height = 0;
  gtk_window_get_size(window(), &width, &height);
  // Placed exactly where it is asked to be, with no window manager in between.
  GtkWidget* cover = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_move(GTK_WINDOW(cover), x - 10, y - 10);
  gtk_window_set_default_size(GTK_WINDOW(cover), width + 20, height + 20);
  gtk_widget_show(cover);

  EXPECT_TRUE(runUntil([&] { return visibility() == "hidden"; }));
  framesOver(1);
  EXPECT_EQ(framesOver(5), 0);

  // A strip of the window shows: it is visible again, with the focus it had.
  gtk_window_resize(GTK_WINDOW(cover), width / 2, height + 20);
  EXPECT_TRUE(runUntil([&] { return visibility() == "visible"; }));
  EXPECT_GT(framesOver(3), 0);
  // The window's focus widget: whether the window itself is active is the X server's business.
  EXPECT_EQ(gtk_window_get_focus(window()), GTK_WIDGET(view()));
  gtk_widget_destroy(cover);
}

TEST_F(HiddenWindow, PartlyCoveredItKeepsDrawing) {
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window())), &x, &y);
  GtkWidget* cover = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_move(GTK_WINDOW(cover), x + 100, y + 100);
  gtk_window_set_default_size(GTK_WINDOW(cover), 400, 300);
  gtk_widget_show(cover);
  EXPECT_TRUE(runUntil([&] { return gtk_widget_get_mapped(cover); }));
  EXPECT_GT(framesOver(3), 0);
  EXPECT_EQ(visibility(), "visible");
  gtk_widget_destroy(cover);
}

}  // namespace
}  // namespace rungwerk::host
