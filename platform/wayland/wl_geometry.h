// The arithmetic of the Wayland back end, free of any protocol object:
// rectangles, where each surface lies in the saver's window, and the boxes
// a scale can show exactly.
#pragma once

// A rectangle as left, top, right, bottom; empty when right <= left or
// bottom <= top.
struct LvWlRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const LvWlRect&) const = default;
};
LvWlRect lvWlUnite(const LvWlRect& a, const LvWlRect& b);
LvWlRect lvWlIntersect(const LvWlRect& a, const LvWlRect& b);
bool lvWlContains(const LvWlRect& outer, const LvWlRect& inner);

// A surface as the compositor places it: its rectangle in logical pixels
// and the scale it is drawn at, in 120ths.
struct LvWlPlacement {
    LvWlRect logical;
    int scale120 = 120;
};

// Lays surfaces out in the saver's window, each in its own device pixels,
// neighbours kept neighbours: along each axis, a stretch of logical space
// takes the largest scale of the surfaces over it, so a surface at a
// smaller scale fills only the start of its stretch (a gap no monitor
// shows, as between monitors of different sizes on X11). At one scale for
// all, this is the logical layout times the scale. Writes count areas and
// the window's size (0 x 0 when nothing is placed).
void lvWlDeviceLayout(const LvWlPlacement* placements, int count, LvWlRect* areas, int* width, int* height);

// The device pixels a surface's logical pixel covers, as a fraction:
// scale120 / 120 in lowest terms is numerator / denominator; a box whose
// edges are multiples of numerator device pixels has whole logical edges.
int lvWlScaleNumerator(int scale120);
int lvWlScaleDenominator(int scale120);

// The smallest box holding box that a surface of the area at the scale
// can show exactly: edges on whole logical pixels from the area's corner,
// clipped to the area.
LvWlRect lvWlAlignedBox(const LvWlRect& box, const LvWlRect& area, int scale120);

// Device pixels to logical ones and back at a scale, rounded to nearest.
int lvWlToLogical(int device, int scale120);
int lvWlToDevice(int logical, int scale120);
