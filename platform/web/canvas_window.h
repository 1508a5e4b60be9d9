// The browser back end: a window whose framebuffer is memory of the
// canvas's size, starting black, and whose changed rectangles are put onto
// the page's canvas with putImageData. Sizes are in the canvas's pixels,
// which the page makes the screen's (device pixels).
#pragma once

#include "platform/winapi/user/window.h"

// Creates the window over the canvas with id "lumivex", sized width x height
// (the canvas is resized to match), and sends WM_CREATE. In FullScreen mode
// input ends it as on the desktop (see lvCanvasInput). Returns null after
// a message on the console when the size is below 1 or memory is short.
// Release it with lvReleaseWindow.
HWND lvCanvasCreateWindow(WNDPROC proc, int width, int height, LvWindowMode mode);

// Gives the window a new, black framebuffer and canvas of the new size and
// sends WM_SIZE, as a desktop window gets when resized. Returns false (the
// window unchanged) when the size is below 1 or memory is short.
bool lvCanvasResize(HWND window, int width, int height);

// Starts the 50 ms timer loop on a fixed grid: each round fires the due
// timers of the current window (see lvCanvasSetWindow) and paints, then
// waits with setTimeout until the next deadline. A hidden tab's late rounds
// neither drift nor come in a burst (lvFireDueTimers keeps the grid). The
// loop stops once the window is gone or a quit is pending.
void lvCanvasStartTimerLoop();
// The window the timer loop drives; null stops it driving anything.
void lvCanvasSetWindow(HWND window);
HWND lvCanvasWindow();

// The page's input, for a saver window: kind 0 a key, 1 a button (or a turn
// of the wheel), 2 a pointer motion to x, y. Returns whether the window is
// still alive afterwards.
enum class LvCanvasInput { Key = 0, Button = 1, Motion = 2 };
bool lvCanvasInput(LvCanvasInput kind, int x, int y);
