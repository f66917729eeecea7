#include "host/page_rendering.h"

namespace rungwerk::host {

void drawPageWithoutGpu(WebKitWebView* view) {
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

void holdUndrawnPulses(WebKitWebView* view) {
  // A user sheet's !important outweighs the page's own rules, reduced motion's and :hover's.
  WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
      ".element-plate.active .element-bg { animation: none !important; }",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(webkit_web_view_get_user_content_manager(view),
                                              sheet);
  webkit_user_style_sheet_unref(sheet);
}

void holdRunningDotPulse(WebKitWebView* view) {
  // Held at the middle of the pulse: 6.5px, half-way between the theme's two glow colours.
  // Reduced motion keeps the theme's own still glow.
  WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
      "@media (prefers-reduced-motion: no-preference) { .footer .status.running::before {"
      " animation: none !important; filter: drop-shadow(0 0 6.5px color-mix(in srgb,"
      " var(--success-glow), var(--success-glow-strong))) !important; } }",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(webkit_web_view_get_user_content_manager(view),
                                              sheet);
  webkit_user_style_sheet_unref(sheet);
}

void leaveDmaBufRendererOff() { g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE); }

}  // namespace rungwerk::host
