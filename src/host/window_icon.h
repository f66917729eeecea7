#pragma once

#include <cstdint>
#include <span>

namespace rungwerk::host {

inline constexpr int kWindowIconSize = 32;

// The window icon's pixels, 8-bit RGBA rows, compiled in from icons/32x32.rgba.
std::span<const std::uint8_t> windowIconPixels();

}  // namespace rungwerk::host
