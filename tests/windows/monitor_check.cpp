// Checks screenshots of a full-screen saver run on several monitors, as
// binary PPM files: no lit pixel lies where no monitor shows it, no monitor
// the saver's black window does not cover, and the dots lay wholly on each
// monitor in at least one shot.
// Usage: monitor_check WxH+X+Y,WxH+X+Y... SHOT.ppm...   Exit status 0 when they pass.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/windows/ppm.h"

namespace {

// Turns the monitor list into rectangles, then scans the pixels of each screenshot for ones that
// are not pure black. A lit pixel outside the rectangles fails the run; the others grow one
// bounding box per shot. A monitor counts as reached when the box of some shot fits inside it, and
// that record is kept across the shots. Bad arguments exit with 2, an unreadable shot or a failed
// check with 1.
struct Area {
    int left, top, right, bottom;  // right and bottom excluded
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// "800x600+0+0,1024x768+800+0" gives (0,0)-(800,600) and (800,0)-(1824,768). On false, entries
// read before the bad one remain in monitors.
bool parseMonitors(const char* text, std::vector<Area>& monitors)
{
    std::string list = text;
    std::size_t start = 0;
    // After the last entry start is size + 1, which ends the loop. A trailing comma leaves start
    // equal to size, so an empty piece is parsed and the list is rejected, as is an empty text.
    while (start <= list.size()) {
        // Without a further comma find returns npos, and min turns that into the end of the list.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        int width = 0, height = 0, x = 0, y = 0;
        if (std::sscanf(list.substr(start, comma - start).c_str(), "%dx%d+%d+%d", &width, &height, &x, &y) != 4) {
            return false;
        }
        monitors.push_back(Area{x, y, x + width, y + height});
        start = comma + 1;
    }
    return !monitors.empty();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<Area> monitors;
    if (argc < 3 || !parseMonitors(argv[1], monitors)) {
        std::fprintf(stderr, "usage: %s WxH+X+Y,WxH+X+Y... SHOT.ppm...\n", argv[0]);
        return 2;
    }
    bool pass = true;
    std::vector<bool> reached(monitors.size(), false);
    for (int i = 2; i < argc; ++i) {
        Ppm shot;
        if (!readPpm(argv[i], shot)) {
            std::printf("%s: not a readable binary PPM\n", argv[i]);
            return 1;
        }
        int lit = 0, off = 0;
        // The box starts inside out so that the first lit pixel sets all four sides: pixel (5,7)
        // gives (5,7)-(6,8).
        Area box{1 << 30, 1 << 30, -1, -1};
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const unsigned char* p = &shot.rgb[(static_cast<size_t>(y) * shot.width + x) * 3];
                bool shown = false;
                for (const Area& m : monitors) {
                    shown = shown || m.contains(x, y);
                }
                const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
                if (black) {
                    continue;
                }
                ++lit;
                if (!shown) {
                    ++off;
                    continue;
                }
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
        std::printf("%s: %d lit, %d off every monitor, box (%d,%d)-(%d,%d)\n", argv[i], lit, off, box.left,
                    box.top, box.right, box.bottom);
        // The loop goes on after a failure, so the remaining shots still get their printed line.
        if (off > 0) {
            pass = false;
        }
        for (std::size_t m = 0; m < monitors.size(); ++m) {
            const Area& a = monitors[m];
            // An all-black shot leaves the box inside out, which would pass these comparisons; lit
            // > 0 keeps it from counting. Dots spread over two monitors give a box that fits
            // neither.
            if (lit > 0 && box.left >= a.left && box.right <= a.right && box.top >= a.top && box.bottom <= a.bottom) {
                reached[m] = true;
            }
        }
    }
    for (std::size_t m = 0; m < monitors.size(); ++m) {
        if (!reached[m]) {
            std::printf("the dots never lay wholly on monitor %u\n", static_cast<unsigned>(m));
            pass = false;
        }
    }
    return pass ? 0 : 1;
}
