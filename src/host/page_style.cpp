#include "host/page_style.h"

#include <string_view>

namespace rungwerk::host {
namespace {

constexpr std::uint32_t kPortalPreferDark = 1;
constexpr std::uint32_t kPortalPreferLight = 2;
constexpr std::uint32_t kPortalHighContrast = 1;

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// GTK 3's own high-contrast themes, the ones GNOME switches to for its high-contrast setting.
bool isHighContrastTheme(std::string_view theme) {
  return theme == "HighContrast" || theme == "HighContrastInverse";
}

// A dark theme by name, as themes are named in pairs ("Adwaita-dark") or with GTK's variant
// suffix ("Adwaita:dark"); the inverse high-contrast theme is light text on black.
bool isDarkTheme(std::string_view theme) {
  return endsWith(theme, "-dark") || endsWith(theme, "-Dark") || endsWith(theme, ":dark") ||
         theme == "HighContrastInverse";
}

}  // namespace

PageStyle choosePageStyle(const DesktopAppearance& appearance) {
  bool dark = appearance.gtkPrefersDark || isDarkTheme(appearance.gtkThemeName);
  if (appearance.portalColorScheme == kPortalPreferDark) dark = true;
  if (appearance.portalColorScheme == kPortalPreferLight) dark = false;
  const bool high = appearance.portalContrast == kPortalHighContrast ||
                    isHighContrastTheme(appearance.gtkThemeName);
  return {dark ? ColourScheme::kDark : ColourScheme::kLight,
          high ? Contrast::kHigh : Contrast::kNormal};
}

GtkStyleSettings gtkSettingsFor(PageStyle style, const DesktopAppearance& appearance) {
  const std::string& theme = appearance.gtkThemeName;
  const bool high = style.contrast == Contrast::kHigh;
  // A high-contrast theme the desktop already chose stays; otherwise GTK's own one, whose dark
  // form the dark preference selects.
  std::string chosen = high ? (isHighContrastTheme(theme) ? theme : "HighContrast") : theme;
  // A dark theme by name would keep the page dark when the portal asks for light; its light
  // partner is the theme without the suffix.
  if (style.scheme == ColourScheme::kLight && !high) {
    for (const std::string_view suffix : {"-dark", "-Dark", ":dark"}) {
      if (endsWith(chosen, suffix)) chosen.resize(chosen.size() - suffix.size());
    }
  }
  return {style.scheme == ColourScheme::kDark, chosen};
}

}  // namespace rungwerk::host
