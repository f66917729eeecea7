// The pulse of a lit plate looks as the theme declares it, frame by frame, in the real window:
// frames of the running animation, held at several phases, against frames of the same plate
// drawn still with the glow that the animation should show at that phase. A change that makes
// the pulse cheaper must leave these frames as they are. (WebKitGTK 2.50 leaves CSS filter
// functions on SVG shapes undrawn, so in the host the plate looks the same at every phase;
// these frames then still pin the plate's look, and hold the glow once it is drawn.)
//
// The host holds those plates still for that reason: a held plate must look as the pulse does
// at every phase, or holding it would change what the user sees.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "host/asset_table.h"
#include "host/host_configuration.h"
#include "host/main_window.h"
#include "host/window_test_driver.h"

namespace rungwerk::host {
namespace {

using testing::compare;
using testing::Difference;
using testing::Region;
using testing::runUntil;

struct Phase {
  int milliseconds;  // into the 1.8 s period
  // The glow at that phase: drop-shadow(0 0 blur colour) with the theme's green.
  double blur;
  double alpha;
};

// From 3px at 0.45 alpha to 10px at 0.85 alpha half-way and back; ease-in-out gives half the
// way at the middle of each half.
constexpr Phase kPhases[] = {{0, 3, 0.45}, {450, 6.5, 0.65}, {900, 10, 0.85}, {1350, 6.5, 0.65}};

// Two frames of the plate look alike: no channel far apart, few pixels apart at all.
void expectAlike(cairo_surface_t* a, cairo_surface_t* b, const Region& plate) {
  const Difference difference = compare(a, b, plate);
  EXPECT_LE(difference.largest, 24);
  EXPECT_LE(difference.pixels, plate.width * plate.height / 100);
}

class PulseFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.emplace(nullptr, configuration_, assets_);
    ASSERT_TRUE(testing::loadedWithLitPlates(view()));
  }
  void TearDown() override {
    if (window_) gtk_widget_destroy(GTK_WIDGET(window_->window()));
    window_.reset();
  }

  WebKitWebView* view() const { return window_->webView(); }
  std::string evaluate(const std::string& body) { return testing::evaluate(view(), body); }

  // Every pulse held at `milliseconds` into its period, so that the frame does not move while it
  // is taken; false when nothing pulses.
  bool holdPulsesAt(int milliseconds) {
    return testing::holdPulsesAt(view(), "true", milliseconds);
  }

  // The first lit plate with room for its widest glow around it, in the snapshot's pixels.
  std::optional<Region> litPlate() {
    return testing::regionOf(
        view(),
        "(() => { const r = document.querySelector('svg g.element-plate.active "
        ".element-bg').getBoundingClientRect(); return `${Math.floor(r.x) - 24} "
        "${Math.floor(r.y) - 24} ${Math.ceil(r.width) + 48} ${Math.ceil(r.height) + 48}`;"
        " })()");
  }

  const HostConfiguration configuration_ = buildHostConfigurationOnOwnThread();
  const AssetTable assets_{compiledAssets()};
  std::optional<MainWindow> window_;
};

TEST_F(PulseFrames, EachPhaseShowsTheGlowTheThemeDeclaresForIt) {
  const std::optional<Region> plate = litPlate();
  ASSERT_TRUE(plate.has_value());
  testing::dropHostStyleSheets(view());
  for (const Phase& phase : kPhases) {
    SCOPED_TRACE("at " + std::to_string(phase.milliseconds) + " ms");
    ASSERT_TRUE(holdPulsesAt(phase.milliseconds));
    cairo_surface_t* pulsing = testing::drawnFrame(view());
    ASSERT_NE(pulsing, nullptr);

    char still[256];
    std::snprintf(still, sizeof still,
                  ".element-plate.active .element-bg { animation: none !important; filter: "
                  "drop-shadow(0 0 %.1fpx rgba(26, 138, 60, %.2f)) !important; }",
                  phase.blur, phase.alpha);
    evaluate(
        "(() => { const s = document.createElement('style'); s.id = 'still-glow';"
        " s.textContent = '" +
        std::string(still) + "'; document.head.append(s); return 1; })()");
    cairo_surface_t* drawnStill = testing::drawnFrame(view());
    ASSERT_NE(drawnStill, nullptr);
    evaluate("(() => { document.getElementById('still-glow').remove(); return 1; })()");

    expectAlike(pulsing, drawnStill, *plate);
    cairo_surface_destroy(pulsing);
    cairo_surface_destroy(drawnStill);
  }
}

TEST_F(PulseFrames, AHeldPlateLooksAsThePulseAtEveryPhase) {
  const std::optional<Region> plate = litPlate();
  ASSERT_TRUE(plate.has_value());
  EXPECT_FALSE(holdPulsesAt(0)) << "the host left a lit plate pulsing";
  cairo_surface_t* held = testing::drawnFrame(view());
  ASSERT_NE(held, nullptr);
  testing::dropHostStyleSheets(view());
  for (const Phase& phase : kPhases) {
    SCOPED_TRACE("at " + std::to_string(phase.milliseconds) + " ms");
    ASSERT_TRUE(holdPulsesAt(phase.milliseconds));
    cairo_surface_t* pulsing = testing::drawnFrame(view());
    ASSERT_NE(pulsing, nullptr);
    expectAlike(held, pulsing, *plate);
    cairo_surface_destroy(pulsing);
  }
  cairo_surface_destroy(held);
}

TEST_F(PulseFrames, TheComparisonSeesAPlateDrawnOtherwise) {
  // The comparison above would pass for any frames if it looked at nothing: a lit plate drawn
  // filled dark must differ from the lit plate.
  const std::optional<Region> plate = litPlate();
  ASSERT_TRUE(plate.has_value());
  evaluate(
      "(() => { for (const a of document.getAnimations()) { a.pause(); a.currentTime = 0; }"
      " return 1; })()");
  cairo_surface_t* lit = testing::drawnFrame(view());
  ASSERT_NE(lit, nullptr);
  evaluate(
      "(() => { const s = document.createElement('style'); s.textContent = "
      "'.element-plate.active .element-bg { fill: #1a2634 !important; }';"
      " document.head.append(s); return 1; })()");
  cairo_surface_t* unlit = testing::drawnFrame(view());
  ASSERT_NE(unlit, nullptr);
  const Difference difference = compare(lit, unlit, *plate);
  EXPECT_GT(difference.largest, 24);
  EXPECT_GT(difference.pixels, plate->width * plate->height / 100);
  cairo_surface_destroy(lit);
  cairo_surface_destroy(unlit);
}

}  // namespace
}  // namespace rungwerk::host
