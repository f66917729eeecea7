#pragma once

#include <webkit2/webkit2.h>

namespace rungwerk::host {

// How the web view draws the page. The page is a flat drawing of boxes, text and SVG lines: no
// 3D transforms, video or WebGL. Drawn on the processor it shows up sooner than through the
// GPU compositor, which would first set up OpenGL and compile its shaders in the web process
// (with a software OpenGL, as under a virtual X server, that alone takes most of a second of
// processor time at start-up).
void drawPageWithoutGpu(WebKitWebView* view);

// Once per process, before the first web context and before other threads read the
// environment. With the page drawn on the processor, WebKit's DMA-BUF renderer has nothing to
// do; left on, the first web context sets up its EGL display before any web process starts (a
// tenth of a second with a software OpenGL). Turned off, that set-up comes later, while the
// network and web processes start. A value set in the environment already is kept.
void leaveDmaBufRendererOff();

}  // namespace rungwerk::host
