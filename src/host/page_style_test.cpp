/*
 * Checks both steps of the desktop's look in tables: choosePageStyle reads what the desktop says,
 * and gtkSettingsFor turns a chosen style back into GTK settings. Each row carries a `what` label
 * that EXPECT_EQ prints on failure, so one bad row names itself while the others still run.
 */
#include "host/page_style.h"

#include <gtest/gtest.h>

namespace rungwerk::host {
namespace {

// The four looks a page can take, used as expected results in the first table and as inputs in the
// second.
constexpr PageStyle kLight{ColourScheme::kLight, Contrast::kNormal};
constexpr PageStyle kDark{ColourScheme::kDark, Contrast::kNormal};
constexpr PageStyle kLightHigh{ColourScheme::kLight, Contrast::kHigh};
constexpr PageStyle kDarkHigh{ColourScheme::kDark, Contrast::kHigh};

// Worked case: in "portal prefers light over the inverse theme", portal value 2 forces light even
// though HighContrastInverse is dark by name, but the theme still makes contrast high, giving
// kLightHigh. An unknown portal value such as 7 matches neither 1 nor 2, so GTK decides.
TEST(PageStyle, FollowsThePortalWhereItSpeaksAndGtkWhereItDoesNot) {
  const struct {
    const char* what;
    // Braced rows fill this in field order: portal colour scheme, portal contrast, GTK's dark
    // preference, theme name.
    DesktopAppearance appearance;
    PageStyle style;
  } cases[] = {
      {"nothing said", {}, kLight},
      {"portal prefers dark", {1, std::nullopt, false, "Adwaita"}, kDark},
      {"portal prefers light over GTK's dark preference",
       {2, std::nullopt, true, "Adwaita"},
       kLight},
      {"portal prefers light over a dark theme", {2, 0, false, "Adwaita-dark"}, kLight},
      {"portal without preference leaves GTK's dark preference", {0, 0, true, "Adwaita"}, kDark},
      {"no portal, GTK's dark preference", {std::nullopt, std::nullopt, true, "Adwaita"}, kDark},
      {"no portal, a dark theme by name", {std::nullopt, std::nullopt, false, "Yaru-dark"}, kDark},
      {"no portal, GTK's variant suffix",
       {std::nullopt, std::nullopt, false, "Adwaita:dark"},
       kDark},
      {"a name that only contains dark", {std::nullopt, std::nullopt, false, "Darkness"}, kLight},
      {"an unknown portal value is no preference", {7, 7, false, "Adwaita"}, kLight},
      {"portal asks for high contrast", {0, 1, false, "Adwaita"}, kLightHigh},
      {"portal asks for dark and high contrast", {1, 1, false, "Adwaita"}, kDarkHigh},
      {"GTK's high-contrast theme",
       {std::nullopt, std::nullopt, false, "HighContrast"},
       kLightHigh},
      {"GTK's inverse high-contrast theme",
       {std::nullopt, std::nullopt, false, "HighContrastInverse"},
       kDarkHigh},
      {"portal prefers light over the inverse theme",
       {2, 0, false, "HighContrastInverse"},
       kLightHigh},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(choosePageStyle(test.appearance), test.style) << test.what;
  }
}

// Worked case: kLight over "Adwaita-dark" is not high contrast, so the "-dark" suffix is cut and
// "Adwaita" results. A desktop theme that is already high contrast, such as HighContrastInverse,
// is kept rather than replaced by "HighContrast".
TEST(PageStyle, GtkSettingsChangeOnlyWhatTheStyleNeeds) {
  const struct {
    const char* what;
    PageStyle style;
    DesktopAppearance desktop;
    GtkStyleSettings settings;
  } cases[] = {
      {"light on a light theme", kLight, {{}, {}, false, "Adwaita"}, {false, "Adwaita"}},
      {"dark keeps the desktop's theme", kDark, {{}, {}, false, "Yaru"}, {true, "Yaru"}},
      {"dark on a dark theme", kDark, {{}, {}, false, "Adwaita-dark"}, {true, "Adwaita-dark"}},
      {"light asked over a dark theme takes its light partner",
       kLight,
       {2, {}, false, "Adwaita-dark"},
       {false, "Adwaita"}},
      {"light asked over a variant suffix",
       kLight,
       {2, {}, false, "Adwaita:dark"},
       {false, "Adwaita"}},
      {"high contrast takes GTK's theme",
       kLightHigh,
       {{}, 1, false, "Yaru"},
       {false, "HighContrast"}},
      {"dark high contrast: the theme and the dark preference",
       kDarkHigh,
       {1, 1, false, "Yaru"},
       {true, "HighContrast"}},
      {"the desktop's high-contrast theme stays",
       kDarkHigh,
       {{}, {}, false, "HighContrastInverse"},
       {true, "HighContrastInverse"}},
      {"no theme name at all", kDark, {1, {}, false, ""}, {true, ""}},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(gtkSettingsFor(test.style, test.desktop), test.settings) << test.what;
  }
}

}  // namespace
}  // namespace rungwerk::host
