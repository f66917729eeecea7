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
// phase of the pulse (host test), and an idle window costs next to nothing. The running dot's
// pulse, which the view does draw, is held apart (below).
void holdUndrawnPulses(WebKitWebView* view);

// The running dot's pulse (an animated drop-shadow around an 8 pixel dot) is drawn, but each of
// its sixty frames a second repaints only the dot's own box: the glow beyond it stays as it was
// last drawn, so on screen the pulse changes a dozen pixels by a few shades. Each frame still
// costs the host and the web process a full round of messages, shared memory and a GTK paint,
// which doubles what a running window costs. The dot is held at the glow of the pulse's middle,
// as near to every phase of the pulse as its phases are to one another (host test).
void holdRunningDotPulse(WebKitWebView* view);

// Once per process, before the first web context and before other threads read the
// environment. With the page drawn on the processor, WebKit's DMA-BUF renderer has nothing to
// do; left on, the first web context sets up its EGL display before any web process starts (a
// tenth of a second with a software OpenGL). Turned off, that set-up comes later, while the
// network and web processes start. A value set in the environment already is kept.
void leaveDmaBufRendererOff();

}  // namespace rungwerk::host
