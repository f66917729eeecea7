#pragma once

#include <webkit2/webkit2.h>

namespace rungwerk::host {

// How the web view draws the page. The page is a flat drawing of boxes, text and SVG lines: no
// 3D transforms, video or WebGL. Drawn on the processor it shows up sooner than through the
// GPU compositor, which would first set up OpenGL and compile its shaders in the web process
// (with a software OpenGL, as under a virtual X server, that alone takes most of a second of
// processor time at start-up).
void drawPageWithoutGpu(WebKitWebView* view);

// Drawn on the processor, WebKitGTK leaves CSS filter functions on SVG shapes undrawn, so the
// pulsing glow of a lit plate (an animated drop-shadow) shows nothing in this view; yet every
// frame of the pulse repaints the plate, sixty times a second for as long as a plate is lit,
// also while nothing runs. The plates are held still here: the window looks the same at every
// phase of the pulse (host test), and an idle window costs next to nothing. The pulse of the
// running dot, which the view does draw, is kept.
void holdUndrawnPulses(WebKitWebView* view);

// Once per process, before the first web context and before other threads read the
// environment. With the page drawn on the processor, WebKit's DMA-BUF renderer has nothing to
// do; left on, the first web context sets up its EGL display before any web process starts (a
// tenth of a second with a software OpenGL). Turned off, that set-up comes later, while the
// network and web processes start. A value set in the environment already is kept.
void leaveDmaBufRendererOff();

}  // namespace rungwerk::host
