// Checks screenshots of a full-screen saver run, as binary PPM files taken a
// second apart: coloured dots on black, all inside one square no larger than
// the picture, and that square moving from shot to shot.
// Usage: screen_check SIDE SHOT.ppm SHOT.ppm...   Exit status 0 when they pass.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/windows/ppm.h"

namespace {

struct Content {
    int lit = 0;
    int coloured = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Content analyse(const Ppm& shot)
{
    Content content;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const unsigned char* p = &shot.rgb[(static_cast<size_t>(y) * shot.width + x) * 3];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
                continue;
            }
            const int high = std::max(p[0], std::max(p[1], p[2]));
            const int low = std::min(p[0], std::min(p[1], p[2]));
            ++content.lit;
            content.coloured += high - low > 40;
            content.left = std::min(content.left, x);
            content.right = std::max(content.right, x);
            content.top = std::min(content.top, y);
            content.bottom = std::max(content.bottom, y);
        }
    }
    return content;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SIDE SHOT.ppm SHOT.ppm...\n", argv[0]);
        return 2;
    }
    const int side = std::atoi(argv[1]);
    bool pass = true;
    std::vector<Content> contents;
    for (int i = 2; i < argc; ++i) {
        Ppm shot;
        if (!readPpm(argv[i], shot)) {
            std::printf("%s: not a readable binary PPM\n", argv[i]);
            return 1;
        }
        const Content c = analyse(shot);
        std::printf("%s: %d lit, %d coloured, box (%d,%d)-(%d,%d)\n", argv[i], c.lit, c.coloured,
                    c.left, c.top, c.right, c.bottom);
        if (c.coloured < 10) {
            std::printf("  too few coloured dots\n");
            pass = false;
        } else if (c.right - c.left + 1 > side || c.bottom - c.top + 1 > side) {
            std::printf("  the dots do not fit in a %d-pixel square on black\n", side);
            pass = false;
        }
        contents.push_back(c);
    }
    // The cloud's own turning shifts its box a little; the picture moves
    // 60 and 100 pixels a second, so one pair of shots must show far more.
    int largest = 0;
    for (size_t i = 1; i < contents.size(); ++i) {
        const int dx = (contents[i].left + contents[i].right) - (contents[i - 1].left + contents[i - 1].right);
        const int dy = (contents[i].top + contents[i].bottom) - (contents[i - 1].top + contents[i - 1].bottom);
        largest = std::max(largest, std::max(std::abs(dx), std::abs(dy)) / 2);
    }
    std::printf("largest move of the square's centre: %d pixels\n", largest);
    if (largest < 30) {
        std::printf("  the square did not move\n");
        pass = false;
    }
    return pass ? 0 : 1;
}
