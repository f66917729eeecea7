// The running dot in the footer looks, held still by the host, as its pulse does: frames of the
// theme's pulse held at several phases against the frame of the held dot, all drawn afresh by
// the page in the real window. Holding it must not move the dot further from any phase of the
// pulse than the pulse's own phases are from one another.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

// Into the 2 s period: the thin glow, both half-way points and the widest glow.
constexpr int kPhases[] = {0, 500, 1000, 1500};

Difference widerOf(const Difference& a, const Difference& b) {
  return {std::max(a.largest, b.largest), std::max(a.pixels, b.pixels)};
}

// Frames of a cairo surface, freed with the vector.
class Frames {
 public:
  Frames() = default;
  Frames(const Frames&) = delete;
  Frames& operator=(const Frames&) = delete;
  ~Frames() {
    for (cairo_surface_t* frame : frames_) cairo_surface_destroy(frame);
  }
  void add(cairo_surface_t* frame) { frames_.push_back(frame); }
  const std::vector<cairo_surface_t*>& all() const { return frames_; }

 private:
  std::vector<cairo_surface_t*> frames_;
};

class RunningDotFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.emplace(nullptr, configuration_, assets_);
    ASSERT_TRUE(testing::loadedWithLitPlates(view()));
    evaluate(
        "(() => { [...document.querySelectorAll('.header-controls button')]"
        ".find((b) => b.textContent === '▶ Start').click(); return 1; })()");
    ASSERT_TRUE(runUntil([&] {
      return evaluate("String(!!document.querySelector('.footer .status.running'))") == "true";
    }));
  }
  void TearDown() override {
    if (window_) gtk_widget_destroy(GTK_WIDGET(window_->window()));
    window_.reset();
  }

  WebKitWebView* view() const { return window_->webView(); }
  std::string evaluate(const std::string& body) { return testing::evaluate(view(), body); }

  std::string dotStyle(const std::string& property) {
    return evaluate(
        "getComputedStyle(document.querySelector('.footer .status.running'), '::before')"
        ".getPropertyValue('" +
        property + "')");
  }

  // The dot's pulse held at `milliseconds` into its period; false when the dot does not pulse.
  bool holdPulseAt(int milliseconds) {
    return testing::holdPulsesAt(view(), "a.effect.pseudoElement === '::before'", milliseconds);
  }

  // The dot with room for its widest glow around it, in the snapshot's pixels.
  std::optional<Region> dot() {
    return testing::regionOf(
        view(),
        "(() => { const r = document.querySelector('.footer .status').getBoundingClientRect();"
        " const middle = r.y + r.height / 2; return `${Math.floor(r.x) - 24} "
        "${Math.floor(middle) - 28} 56 56`; })()");
  }

  // Frames of the theme's pulse at each phase, and how far apart its phases are at most.
  Difference pulseAtEachPhase(Frames& frames, const Region& region) {
    testing::dropHostStyleSheets(view());
    Difference spread;
    for (const int phase : kPhases) {
      EXPECT_TRUE(holdPulseAt(phase)) << "the dot does not pulse at " << phase << " ms";
      cairo_surface_t* frame = testing::drawnFrame(view());
      if (frame == nullptr) continue;
      for (cairo_surface_t* other : frames.all()) {
        spread = widerOf(spread, compare(frame, other, region));
      }
      frames.add(frame);
    }
    return spread;
  }

  // How far a frame is from the pulse at its furthest phase.
  static Difference furthestFrom(cairo_surface_t* frame, const Frames& pulse,
                                 const Region& region) {
    Difference furthest;
    for (cairo_surface_t* phase : pulse.all()) {
      furthest = widerOf(furthest, compare(frame, phase, region));
    }
    return furthest;
  }

  const HostConfiguration configuration_ = buildHostConfigurationOnOwnThread();
  const AssetTable assets_{compiledAssets()};
  std::optional<MainWindow> window_;
};

TEST_F(RunningDotFrames, TheHostHoldsTheDotStillWithItsGlow) {
  EXPECT_EQ(dotStyle("animation-name"), "none");
  EXPECT_NE(dotStyle("filter").find("drop-shadow"), std::string::npos);
  EXPECT_FALSE(holdPulseAt(0)) << "the host left the running dot pulsing";
}

TEST_F(RunningDotFrames, TheHeldDotLooksAsThePulseAtEveryPhase) {
  const std::optional<Region> region = dot();
  ASSERT_TRUE(region.has_value());
  cairo_surface_t* held = testing::drawnFrame(view());
  ASSERT_NE(held, nullptr);
  Frames pulse;
  const Difference spread = pulseAtEachPhase(pulse, *region);
  ASSERT_EQ(pulse.all().size(), std::size(kPhases));
  ASSERT_GT(spread.largest, 0) << "the pulse's phases look alike: the glow was not drawn";

  const Difference furthest = furthestFrom(held, pulse, *region);
  EXPECT_LE(furthest.largest, spread.largest);
  EXPECT_LE(furthest.pixels, spread.pixels);
  cairo_surface_destroy(held);
}

TEST_F(RunningDotFrames, TheComparisonSeesADotWithoutItsGlow) {
  // The comparison above would pass for a held dot drawn without a glow if the glow hardly
  // showed: a dot without one must be further from the pulse than its phases are apart.
  const std::optional<Region> region = dot();
  ASSERT_TRUE(region.has_value());
  testing::dropHostStyleSheets(view());
  evaluate(
      "(() => { const s = document.createElement('style'); s.id = 'bare-dot'; s.textContent ="
      " '.footer .status.running::before { animation: none !important; filter: none"
      " !important; }'; document.head.append(s); return 1; })()");
  cairo_surface_t* bare = testing::drawnFrame(view());
  ASSERT_NE(bare, nullptr);
  evaluate("(() => { document.getElementById('bare-dot').remove(); return 1; })()");
  Frames pulse;
  const Difference spread = pulseAtEachPhase(pulse, *region);
  ASSERT_GT(spread.largest, 0) << "the pulse's phases look alike: the glow was not drawn";
  const Difference furthest = furthestFrom(bare, pulse, *region);
  EXPECT_GT(furthest.largest, spread.largest);
  EXPECT_GT(furthest.pixels, spread.pixels);
  cairo_surface_destroy(bare);
}

}  // namespace
}  // namespace rungwerk::host
