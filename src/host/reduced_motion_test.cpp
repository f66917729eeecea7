// The desktop's "reduce animation" setting reaches the page: with GTK's gtk-enable-animations
// off, as GNOME sets it, the page sees prefers-reduced-motion and the lit plates stop pulsing
// but keep their glow. The real window under Xvfb, with the setting on and off in turn.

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

class DesktopAnimations : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    GtkSettings* settings = gtk_settings_get_default();
    g_object_get(settings, "gtk-enable-animations", &before_, nullptr);
    g_object_set(settings, "gtk-enable-animations", GetParam() ? TRUE : FALSE, nullptr);
    window_.emplace(nullptr, configuration_, assets_);
    ASSERT_TRUE(testing::loadedWithLitPlates(view()));
    // The page's own rules decide here, without the host's hold on the plates' undrawn pulse.
    webkit_user_content_manager_remove_all_style_sheets(
        webkit_web_view_get_user_content_manager(view()));
  }
  void TearDown() override {
    if (window_) gtk_widget_destroy(GTK_WIDGET(window_->window()));
    window_.reset();
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", before_, nullptr);
  }

  WebKitWebView* view() const { return window_->webView(); }
  std::string evaluate(const std::string& body) { return testing::evaluate(view(), body); }
  std::string plateStyle(const char* property) {
    return evaluate(
        "getComputedStyle(document.querySelector("
        "'svg g.element-plate.active .element-bg')).getPropertyValue('" +
        std::string(property) + "')");
  }

  const HostConfiguration configuration_ = buildHostConfigurationOnOwnThread();
  const AssetTable assets_{compiledAssets()};
  std::optional<MainWindow> window_;
  gboolean before_ = TRUE;
};

TEST_P(DesktopAnimations, DecideWhetherLitPlatesPulseOrOnlyGlow) {
  const bool animations = GetParam();
  EXPECT_EQ(evaluate("String(matchMedia('(prefers-reduced-motion: reduce)').matches)"),
            animations ? "false" : "true");
  EXPECT_EQ(plateStyle("animation-name"), animations ? "pulse-green" : "none");
  EXPECT_EQ(plateStyle("transition-duration"), animations ? "0.15s" : "0s");
  // The glow stays either way.
  EXPECT_NE(plateStyle("filter").find("drop-shadow"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, DesktopAnimations, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? std::string("On") : std::string("Off");
                         });

}  // namespace
}  // namespace rungwerk::host
