#pragma once

#include <webkit2/webkit2.h>

#include "host/asset_table.h"

namespace rungwerk::host {

// The scheme the page is served under: app://localhost/index.html.
inline constexpr const char* kAppScheme = "app";
inline constexpr const char* kAppOrigin = "app://localhost";

// Registers the app scheme on `context` so every request is answered from `assets`, which must
// outlive the context. The scheme is marked secure and CORS-enabled, as an https origin would be,
// so module scripts and persistent storage work for the page.
void registerAppScheme(WebKitWebContext* context, const AssetTable& assets);

}  // namespace rungwerk::host
