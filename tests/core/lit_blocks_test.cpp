// The saver's frames through a window that starts black, painted side by
// side three ways: GDI clearing and converting only the blocks the renderer
// listed, only whole boxes, and choosing by cost. A block left lit after the
// dots moved on, a block cleared or converted at the wrong place, or a part
// of a framebuffer left unwritten shows as a difference between the ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "dots/morph.h"
#include "dots/shapes.h"
#include "platform/winapi/gdi/gdi_objects.h"
#include "platform/winapi/gdi/gdi_rows.h"
#include "platform/winapi/gdi/pixel_format.h"
#include "platform/winapi/gdi/window_dc.h"
#include "saver/random.h"
#include "surface/surface.h"

namespace {

constexpr int kWindowWidth = 300;
constexpr int kWindowHeight = 200;

struct Layout {
    const char* name;
    int bytes_per_pixel;
    bool with_format;
    std::uint32_t red_mask, green_mask, blue_mask;
    int depth;
    // A framebuffer of exactly each blit's area over memory holding
    // garbage; else one over the whole window.
    bool placed;
    // Placed over two memories in turn whose lit places are kept, as the
    // X11 layer places its images; or, not placed, the whole window's
    // memory with its lit places kept, as the page keeps its canvas.
    bool kept = false;
};

const Layout kLayouts[] = {
    {"32-bit, placed", 4, false, 0, 0, 0, 0, true},
    {"32-bit with alpha, red first, whole window", 4, true, 0x0000FF, 0x00FF00, 0xFF0000, 32, false},
    {"32-bit with alpha, placed", 4, true, 0xFF0000, 0x00FF00, 0x0000FF, 32, true},
    {"16-bit, placed", 2, true, 0xF800, 0x07E0, 0x001F, 16, true},
    {"32-bit, whole window", 4, false, 0, 0, 0, 0, false},
    {"32-bit, placed in kept memory", 4, false, 0, 0, 0, 0, true, true},
    {"32-bit with alpha, placed in kept memory", 4, true, 0xFF0000, 0x00FF00, 0x0000FF, 32, true, true},
    {"32-bit with alpha, red first, whole window kept", 4, true, 0x0000FF, 0x00FF00, 0xFF0000, 32, false, true},
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

// One way of painting: its own picture, its window and what reached it.
struct Way {
    LvBlockWay way;
    const Layout* layout = nullptr;
    LvPixelFormat format;
    Surface surface;
    std::vector<std::uint8_t> shown;    // the window as the screen has it
    std::vector<std::uint8_t> scratch;  // where a placed framebuffer lies
    std::vector<std::uint8_t> kept[2];
    LvLitPlaces places[2];
    int turn = 0;
    LvFramebuffer frame{};
    std::vector<RECT> presents;
    HDC dc = nullptr;

    std::ptrdiff_t windowStride() const { return std::ptrdiff_t{kWindowWidth} * layout->bytes_per_pixel; }
};

Way* wayOf(HWND window) { return reinterpret_cast<Way*>(window); }

void placeFrame(HWND window, int x, int y, int width, int height, RECT*)
{
    Way& way = *wayOf(window);
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + width, kWindowWidth);
    const int bottom = std::min(y + height, kWindowHeight);
    if (right <= left || bottom <= top) {
        return;
    }
    if (way.layout->kept) {
        way.turn = 1 - way.turn;
        way.frame.pixels = way.kept[way.turn].data();
        way.frame.lit_places = &way.places[way.turn];
    } else {
        std::fill(way.scratch.begin(), way.scratch.end(), std::uint8_t{0x55});
        way.frame.pixels = way.scratch.data();
    }
    way.frame.width = right - left;
    way.frame.height = bottom - top;
    way.frame.stride = way.frame.width * way.layout->bytes_per_pixel;
    way.frame.left = left;
    way.frame.top = top;
}

// The screen takes what the context says it wrote from wherever the
// framebuffer lies, as a window layer does after each message.
void presentFrame(Way& way)
{
    LvWindowUpdate update{};
    if (!lvTakeWindowDCUpdate(way.dc, &update)) {
        return;
    }
    const int x = static_cast<int>(update.damage.left);
    const int y = static_cast<int>(update.damage.top);
    const int width = static_cast<int>(update.damage.right - update.damage.left);
    const int height = static_cast<int>(update.damage.bottom - update.damage.top);
    way.presents.push_back(update.damage);
    if (!way.layout->placed) {
        return;
    }
    const int bytes = way.layout->bytes_per_pixel;
    for (int row = y; row < y + height; ++row) {
        std::memcpy(way.shown.data() + row * way.windowStride() + x * bytes,
                    way.frame.pixels + (row - way.frame.top) * way.frame.stride + (x - way.frame.left) * bytes,
                    static_cast<std::size_t>(width * bytes));
    }
}

void startWay(Way& way, const Layout& layout, int side)
{
    way.layout = &layout;
    if (layout.with_format) {
        ASSERT_TRUE(lvMakePixelFormat(layout.red_mask, layout.green_mask, layout.blue_mask, layout.depth,
                                      8 * layout.bytes_per_pixel, way.format));
    }
    way.shown.assign(static_cast<std::size_t>(way.windowStride() * kWindowHeight), 0);
    if (layout.with_format) {
        for (int y = 0; y < kWindowHeight; ++y) {
            lvFillBlackRow(way.shown.data() + y * way.windowStride(), way.format, kWindowWidth);
        }
    }
    way.scratch.assign(way.shown.size(), 0);
    for (int i = 0; i < 2; ++i) {
        // Fresh memory is zero: black only where black has no bits set.
        way.kept[i].assign(way.shown.size(), 0);
        way.places[i].known = !layout.with_format;
        way.places[i].count = 0;
        way.places[i].bytes = way.kept[i].size();
    }
    way.frame = LvFramebuffer{way.shown.data(), kWindowWidth, kWindowHeight,
                              static_cast<int>(way.windowStride()), layout.bytes_per_pixel};
    way.frame.format = layout.with_format ? &way.format : nullptr;
    if (layout.kept && !layout.placed) {
        way.places[0].known = true;  // filled black above
        way.places[0].bytes = way.shown.size();
        way.frame.lit_places = &way.places[0];
    }
    ASSERT_TRUE(way.surface.create(side, side, 24));
    way.dc = lvCreateWindowDC(reinterpret_cast<HWND>(&way), &way.frame, layout.placed ? placeFrame : nullptr, true);
    ASSERT_NE(way.dc, nullptr);
}

Matrix4x4 viewFor(int side)
{
    Matrix4x4 view;
    view.setScale(side / 4, side / 4, side / 4);
    view.translate(side / 2, side / 2, 0.0);
    return view;
}

// Steps a picture position back and forth over a range a little larger
// than the window, so that some frames are clipped at its edges.
void bounce(int& place, int& velocity, int side, int limit)
{
    place += velocity;
    if (place < -side / 3 || place + side > limit + side / 3) {
        velocity = -velocity;
        place += 2 * velocity;
    }
}

class LitBlocks : public testing::TestWithParam<Layout> {
protected:
    void TearDown() override { lvSetBlockWay(LvBlockWay::by_cost); }
};

TEST_P(LitBlocks, EveryWayShowsTheSameFrames)
{
    const Layout& layout = GetParam();
    static Dots start(10000);
    static Dots dest(10000);
    static Dots current(10000);
    for (int side : {120, 57, 12}) {
        SCOPED_TRACE(side);
        Way ways[3];
        const LvBlockWay kinds[3] = {LvBlockWay::boxes, LvBlockWay::blocks, LvBlockWay::by_cost};
        for (int i = 0; i < 3; ++i) {
            ways[i].way = kinds[i];
            startWay(ways[i], layout, side);
        }
        int x = 10;
        int y = 20;
        int velocity_x = 3;
        int velocity_y = 5;
        int frame = 0;
        Matrix4x4 rotation;
        // Figures still, then turning into others; one in three dense.
        for (int figure : {0, 6, 13, 19}) {
            loadShape(figure, start);
            loadShape((7 * figure + 3) % 20, dest);
            seedRandom(static_cast<std::uint32_t>(500 + figure));
            current.copyFrom(start);
            Morph morph;
            morph.start(&start, &dest, &current, 30, 0, 20);
            for (int step = 0; step < 70; ++step, ++frame) {
                SCOPED_TRACE(frame);
                rotation.rotate(2.0, 3.0, 1.0);
                const int old_x = x;
                const int old_y = y;
                if (frame % 50 == 49) {
                    // The picture jumps, as when the window changes: the
                    // old place is blackened in the window first.
                    x = (x + 97) % (kWindowWidth - side);
                    y = (y + 61) % (kWindowHeight - side);
                } else {
                    bounce(x, velocity_x, side, kWindowWidth);
                    bounce(y, velocity_y, side, kWindowHeight);
                }
                for (Way& way : ways) {
                    lvSetBlockWay(way.way);
                    way.presents.clear();
                    if (x != old_x + velocity_x || y != old_y + velocity_y) {
                        EXPECT_TRUE(PatBlt(way.dc, old_x, old_y, side, side, BLACKNESS));
                        presentFrame(way);
                    }
                    HDC picture = way.surface.deviceContext();
                    EXPECT_TRUE(PatBlt(picture, 0, 0, side, side, BLACKNESS));
                    current.draw(way.surface, viewFor(side), rotation);
                    EXPECT_TRUE(BitBlt(way.dc, x, y, side, side, picture, 0, 0, SRCCOPY));
                    presentFrame(way);
                }
                if (step >= 10) {
                    morph.step();
                }
                const std::size_t bytes = static_cast<std::size_t>(side) * Surface::strideFor(side);
                for (int i = 1; i < 3; ++i) {
                    ASSERT_EQ(std::memcmp(ways[i].surface.pixelData(), ways[0].surface.pixelData(), bytes), 0)
                        << "the picture differs";
                    ASSERT_EQ(ways[i].presents.size(), ways[0].presents.size());
                    for (std::size_t p = 0; p < ways[0].presents.size(); ++p) {
                        const RECT& a = ways[i].presents[p];
                        const RECT& b = ways[0].presents[p];
                        EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right &&
                                    a.bottom == b.bottom);
                    }
                    ASSERT_TRUE(ways[i].shown == ways[0].shown) << "the window differs";
                }
            }
        }
        // Something was lit, so the frames compared were not all black.
        EXPECT_GT(ways[0].surface.litBlocks().count, 0);
        for (Way& way : ways) {
            lvDeleteWindowDC(way.dc);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LitBlocks, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

// The list the renderer keeps: blocks drawn wholly inside go in; a dot at
// the border goes through setPixel, which is no block, and a fill of the
// whole picture empties the list.
TEST(LitBlocksList, HoldsTheDrawnBlocksUntilTheWholePictureIsBlack)
{
    Surface surface;
    ASSERT_TRUE(surface.create(20, 20, 24));
    Dots dots(3);
    dots.add(Vector4(0.0, 0.0, 0.0, 1.0), 255, 255, 255);
    dots.add(Vector4(0.5, -0.5, 0.0, 1.0), 255, 0, 0);
    Matrix4x4 view;
    view.setScale(8, 8, 8);
    view.translate(10, 10, 0.0);
    dots.draw(surface, view, Matrix4x4());
    ASSERT_EQ(surface.litBlocks().count, 2);
    EXPECT_TRUE(surface.litBlocks().complete);
    EXPECT_EQ(surface.litBlocks().centres[0], LvLitBlocks::packed(10, 10));
    EXPECT_EQ(surface.litBlocks().centres[1], LvLitBlocks::packed(14, 6));

    EXPECT_TRUE(PatBlt(surface.deviceContext(), 0, 0, 10, 10, BLACKNESS));  // a part: the blocks stay
    EXPECT_EQ(surface.litBlocks().count, 2);
    EXPECT_TRUE(PatBlt(surface.deviceContext(), 0, 0, 20, 20, BLACKNESS));
    EXPECT_EQ(surface.litBlocks().count, 0);
    for (std::int32_t i = 0; i < 20 * Surface::strideFor(20); ++i) {
        ASSERT_EQ(surface.pixelData()[i], 0) << i;
    }

    Dots border(2);
    border.add(Vector4(1.24, 0.0, 0.0, 1.0), 255, 255, 255);  // column 19
    border.draw(surface, view, Matrix4x4());
    EXPECT_FALSE(surface.litBlocks().complete);
    EXPECT_TRUE(PatBlt(surface.deviceContext(), 0, 0, 20, 20, BLACKNESS));
    EXPECT_TRUE(surface.litBlocks().complete);
}

}  // namespace
