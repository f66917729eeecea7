#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Which of the page's looks the desktop asks for, and what GTK must say for the web view to
// report it to the page (WebKitGTK answers prefers-color-scheme from GTK's dark preference and
// prefers-contrast from GTK's high-contrast theme names).
namespace rungwerk::host {

// What the desktop says, as far as it says anything.
struct DesktopAppearance {
  // The settings portal's org.freedesktop.appearance color-scheme: 0 no preference, 1 prefer
  // dark, 2 prefer light; absent without a portal or the key.
  std::optional<std::uint32_t> portalColorScheme;
  // The portal's org.freedesktop.appearance contrast: 0 no preference, 1 high.
  std::optional<std::uint32_t> portalContrast;
  // GtkSettings as the desktop set them, before this application changed anything.
  bool gtkPrefersDark = false;
  std::string gtkThemeName;
};

enum class ColourScheme { kLight, kDark };
enum class Contrast { kNormal, kHigh };

struct PageStyle {
  ColourScheme scheme = ColourScheme::kLight;
  Contrast contrast = Contrast::kNormal;
  bool operator==(const PageStyle&) const = default;
};

// The portal decides where it states a preference; otherwise GTK's own settings do, as GTK
// applications without a portal follow them.
PageStyle choosePageStyle(const DesktopAppearance& appearance);

struct GtkStyleSettings {
  bool preferDark = false;
  std::string themeName;
  bool operator==(const GtkStyleSettings&) const = default;
};

// The GtkSettings that make the web view report `style`, changing as little of the desktop's
// own settings (`appearance`) as that needs.
GtkStyleSettings gtkSettingsFor(PageStyle style, const DesktopAppearance& appearance);

}  // namespace rungwerk::host
