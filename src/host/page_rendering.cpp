#include "host/page_rendering.h"

namespace rungwerk::host {

void drawPageWithoutGpu(WebKitWebView* view) {
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

void leaveDmaBufRendererOff() { g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE); }

}  // namespace rungwerk::host
