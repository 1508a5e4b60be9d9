// The headless back end: a window whose framebuffer is memory of the
// window's size, starting black, and whose ticks run as fast as asked.
#pragma once

#include "platform/winapi/user/window.h"

// Creates the window (3 bytes per pixel, blue-green-red, rows top down,
// stride width * 3) and sends WM_CREATE. Returns null after a message on
// standard error when the size is below 1 or memory is short. Release it
// with lvReleaseWindow.
HWND lvHeadlessCreateWindow(WNDPROC proc, int width, int height);

// One tick without waiting: WM_TIMER for each of the window's timers, then
// WM_PAINT if the window is still invalid. Returns false once the window is
// destroyed or a quit is pending (nothing is sent then).
bool lvHeadlessTick(HWND window);

// The monitors headless windows report, in screen coordinates with the
// window at 0, 0 (at most 16; a count of 0 restores the default: the window
// alone). For tests of layouts no display is needed for.
void lvHeadlessSetMonitors(const RECT* rects, int count);

// Where headless windows say they lie on the screen (0, 0 unless set), as
// a window on another monitor would. For tests.
void lvHeadlessSetScreenOrigin(int x, int y);

// Gives the window a new, black framebuffer of the new size and sends
// WM_SIZE. Returns false (the window unchanged) when the size is below 1 or
// memory is short.
bool lvHeadlessResize(HWND window, int width, int height);
