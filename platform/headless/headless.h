// The headless back end: a window whose framebuffer is memory of the
// window's size, starting black, and whose ticks run as fast as asked
// (lvTickNow).
#pragma once

#include "platform/winapi/user/window.h"

// Creates the window (3 bytes per pixel, blue-green-red, rows top down,
// stride width * 3) and sends WM_CREATE. Returns null after a message on
// standard error when the size is below 1 or memory is short. Release it
// with lvReleaseWindow.
HWND lvHeadlessCreateWindow(WNDPROC proc, int width, int height);

// The monitors headless windows made from now on report, in screen
// coordinates with the window at 0, 0 (at most kLvMaxMonitors; a count of
// 0 restores the default: the window alone). For tests of layouts no
// display is needed for.
void lvHeadlessSetMonitors(const RECT* rects, int count);

// Where headless windows say they lie on the screen (0, 0 unless set), as
// a window on another monitor would. For tests.
void lvHeadlessSetScreenOrigin(int x, int y);

// Gives the window a new, black framebuffer of the new size and sends
// WM_SIZE. Returns false (the window unchanged) when the size is below 1 or
// memory is short.
bool lvHeadlessResize(HWND window, int width, int height);
