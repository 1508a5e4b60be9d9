// What only the Linux GDI layer has: window contexts over a framebuffer, and
// its own answers where Windows leaves room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/lit_blocks.h"
#include "platform/winapi/gdi/gdi_objects.h"
#include "platform/winapi/gdi/pixel_format.h"
#include "platform/winapi/gdi/window_dc.h"
#include "platform/winapi/win32_api.h"
#include "tests/core/support.h"

namespace {

// Drives the GDI calls against framebuffers and bitmaps held in plain memory, then compares the
// bytes written and the damage reported. Tests of window contexts make one over a FakeFramebuffer,
// use a MemoryPicture or DarkPicture as the source, and draw through presentedBitBlt or
// presentedPatBlt. Those wrappers take the context's damage after the call and add it to the
// shared list presented, provided the context came from recordingDC. A second shared list, placed,
// holds the areas for which a context asked to have its framebuffer moved. The LinuxGdi tests work
// on memory contexts and on the rules for handles, headers and failed allocations.
constexpr DWORD kWhiteness = 0x00FF0062u;
constexpr DWORD kSourceInvert = 0x00660046u;

// A top-down bitmap in a memory context; pixel (x, y) is (x + 1, y + 1, 9).
struct MemoryPicture {
    HBITMAP bitmap = nullptr;
    std::uint8_t* bits = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
    int stride = 0;

    // Builds the bitmap, selects it into a new context and paints the pattern straight into its
    // memory. The pattern gives each pixel of a small picture its own bytes, so a copy that is off
    // by a row or column shows up.
    MemoryPicture(int width, int height)
    {
        // The negative height makes row 0 the first in memory, which the address arithmetic below
        // relies on.
        const BITMAPINFO info = headerFor(width, -height);
        void* memory = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        bits = static_cast<std::uint8_t*>(memory);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
        // Rows of a 24-bit bitmap are padded to a multiple of four bytes, and width % 4 is just
        // that padding: 3 pixels take 9 + 3 = 12 bytes, 5 pixels take 15 + 1 = 16.
        stride = 3 * width + width % 4;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = bits + y * stride + 3 * x;
                // The bytes of a pixel lie in the order blue, green, red, so blue is the constant
                // 9, green tells the row and red tells the column.
                p[0] = 9;
                p[1] = static_cast<std::uint8_t>(y + 1);
                p[2] = static_cast<std::uint8_t>(x + 1);
            }
        }
    }
    ~MemoryPicture()
    {
        // The bitmap has to leave the context first, because DeleteObject refuses one that is
        // still selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

// An area of a window as a corner and an extent. It serves both for damage taken from a context
// and for the areas passed to placeOver.
struct Presented {
    HWND window;
    int x;
    int y;
    int width;
    int height;
};

std::vector<Presented> presented;

// Window contexts whose damage is taken after each call, as the window
// layer takes it after each message.
std::vector<std::pair<HDC, HWND>> recording;

// Makes a window context and enters it in recording, so that takePresent can find its window. A
// context made by calling lvCreateWindowDC directly is not entered, and drawing on it adds nothing
// to presented.
HDC recordingDC(HWND window, LvFramebuffer* target,
                LvPlaceFunction place = nullptr,
                bool starts_black = false)
{
    const HDC dc = lvCreateWindowDC(window, target, place, starts_black);
    recording.emplace_back(dc, window);
    return dc;
}

// Moves the damage of one context into presented, turning edges into an extent. Contexts not in
// recording are passed over, and so is a recorded one for which lvTakeWindowDCUpdate returns
// false, so an empty list means that nothing was reported.
void takePresent(HDC dc)
{
    LvWindowUpdate update{};
    const auto found = std::find_if(recording.begin(), recording.end(), [dc](const auto& made) { return made.first == dc; });
    if (found != recording.end() && lvTakeWindowDCUpdate(dc, &update)) {
        presented.push_back(Presented{found->second, update.damage.left, update.damage.top,
                                      update.damage.right - update.damage.left,
                                      update.damage.bottom - update.damage.top});
    }
}

// Takes the damage even when BitBlt fails, so a refused call that still reported an area would be
// noticed. The result handed back is that of BitBlt itself.
BOOL presentedBitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                     DWORD rop)
{
    const BOOL done = BitBlt(dest, x, y, width, height, source, source_x, source_y, rop);
    takePresent(dest);
    return done;
}

BOOL presentedPatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    const BOOL done = PatBlt(dc, x, y, width, height, rop);
    takePresent(dc);
    return done;
}

void expectRect(const Presented& rect, int x, int y, int width, int height)
{
    EXPECT_EQ(rect.x, x);
    EXPECT_EQ(rect.y, y);
    EXPECT_EQ(rect.width, width);
    EXPECT_EQ(rect.height, height);
}

void expectBounds(const RECT& rect, LONG left, LONG top, LONG right, LONG bottom)
{
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

// Its address serves as a window handle that is not null and equals no other object's address. The
// tests just pass it on and compare it.
int window_token;
const HWND kWindow = reinterpret_cast<HWND>(&window_token);

// A framebuffer with a padded stride, filled with 0x55.
struct FakeFramebuffer {
    // Must stay declared before framebuffer, whose initializer takes memory.data(): members are
    // initialized in the order of declaration.
    std::vector<std::uint8_t> memory;
    LvFramebuffer framebuffer;

    // The stride is the pixels plus the padding: 5 pixels of 3 bytes with 3 bytes of padding make
    // 18. Filling the padding with 0x55 as well lets a test notice a write past the end of a row.
    FakeFramebuffer(int width, int height, int bytes_per_pixel, int padding)
        : memory(static_cast<std::size_t>((width * bytes_per_pixel + padding) * height), 0x55),
          framebuffer{memory.data(), width, height, width * bytes_per_pixel + padding,
                      bytes_per_pixel}
    {
    }
    // Takes framebuffer coordinates, not window coordinates, and checks no range. The two differ
    // once placeOver has moved the framebuffer.
    const std::uint8_t* at(int x, int y) const
    {
        return memory.data() + y * framebuffer.stride + x * framebuffer.bytes_per_pixel;
    }
};

class WindowContext : public testing::Test {
protected:
    // Clears presented alone. Tests that use placed clear it themselves, and recording keeps its
    // entries from one test to the next.
    void SetUp() override { presented.clear(); }
};

TEST_F(WindowContext, BitBltConvertsClipsAndPresents)
{
    for (int bytes : {3, 4}) {
        SCOPED_TRACE(bytes);
        // SetUp runs once per test, not once per turn of this loop, so the areas of the 3-byte
        // turn have to be dropped here.
        presented.clear();
        FakeFramebuffer target(5, 4, bytes, 3);
        MemoryPicture source(3, 3);
        const HDC dc = recordingDC(kWindow, &target.framebuffer);
        ASSERT_NE(dc, nullptr);
        // The 3 x 3 picture is laid at (3, 2) of a 5 x 4 framebuffer, so just its first two
        // columns and two rows fit.
        EXPECT_TRUE(presentedBitBlt(dc, 3, 2, 3, 3, source.dc, 0, 0, SRCCOPY));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 5; ++x) {
                const std::uint8_t* p = target.at(x, y);
                if (x >= 3 && y >= 2) {
                    EXPECT_EQ(p[0], 9);
                    EXPECT_EQ(p[1], y - 2 + 1);
                    EXPECT_EQ(p[2], x - 3 + 1);
                    if (bytes == 4) {
                        // The fourth byte of a pixel is written as 0 when there is no pixel
                        // format; it does not keep its 0x55.
                        EXPECT_EQ(p[3], 0);
                    }
                } else {
                    for (int i = 0; i < bytes; ++i) {
                        EXPECT_EQ(p[i], 0x55) << x << ", " << y;
                    }
                }
            }
            for (int pad = 0; pad < 3; ++pad) {
                EXPECT_EQ(target.memory[static_cast<std::size_t>(y * target.framebuffer.stride + 5 * bytes + pad)], 0x55);
            }
        }
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_EQ(presented[0].window, kWindow);
        // The damage is the clipped area, 2 x 2, not the 3 x 3 that was asked for.
        expectRect(presented[0], 3, 2, 2, 2);
        lvDeleteWindowDC(dc);
    }
}

// Rows of every length up to a few groups of four pixels, each byte distinct,
// so a conversion that takes rows four pixels at a time shows any slip.
TEST_F(WindowContext, BitBltConvertsEveryRowLengthExactly)
{
    // Past 2 x 16 + 6 pixels: the widening's turns of sixteen, of four and
    // its tail each end a row somewhere here.
    for (int width = 1; width <= 40; ++width) {
        SCOPED_TRACE(width);
        MemoryPicture source(width, 2);
        for (int i = 0; i < 2 * source.stride; ++i) {
            // The factor 37 is odd, so the values repeat after 256 bytes at the earliest. The
            // widest source has two rows of 120 bytes, 240 in all, and no two of them are equal.
            source.bits[i] = static_cast<std::uint8_t>(i * 37 + 11);
        }
        FakeFramebuffer target(48, 2, 4, 0);
        const HDC dc = lvCreateWindowDC(kWindow, &target.framebuffer);
        ASSERT_NE(dc, nullptr);
        // Starting at column 1 leaves an untouched pixel on the left, and 48 columns leave some on
        // the right even at width 40. A conversion that writes a whole group too far changes one
        // of those.
        EXPECT_TRUE(presentedBitBlt(dc, 1, 0, width, 2, source.dc, 0, 0, SRCCOPY));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 48; ++x) {
                const std::uint8_t* p = target.at(x, y);
                const bool inside = x >= 1 && x <= width;
                const std::uint8_t* from = source.bits + y * source.stride + 3 * (x - 1);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(p[i], inside ? from[i] : 0x55) << x << ", " << y << " byte " << i;
                }
                EXPECT_EQ(p[3], inside ? 0 : 0x55) << x << ", " << y;
            }
        }
        lvDeleteWindowDC(dc);
    }
}

// A window layer whose framebuffer covers only part of the window and is
// moved over each blit's area.
std::vector<Presented> placed;
// The framebuffer that placeOver moves. A test has to point it at its own target before drawing
// through a context made with placeOver.
LvFramebuffer* movable = nullptr;

// Notes the area asked for and moves the framebuffer's corner to the area's corner. Its size stays
// as it is, so the caller must still clip to it.
void placeOver(HWND window, int x, int y, int width, int height, RECT*)
{
    placed.push_back(Presented{window, x, y, width, height});
    movable->left = x;
    movable->top = y;
}

TEST_F(WindowContext, PlacedFramebufferTakesBlitsAtItsPlace)
{
    placed.clear();
    FakeFramebuffer target(4, 3, 4, 0);
    movable = &target.framebuffer;
    MemoryPicture source(3, 3);
    const HDC dc = recordingDC(kWindow, &target.framebuffer, placeOver);
    ASSERT_NE(dc, nullptr);

    // The area starts at row 1 of the source, so its green values begin at 2; that is why y + 2 is
    // expected below.
    EXPECT_TRUE(presentedBitBlt(dc, 100, 50, 3, 2, source.dc, 0, 1, SRCCOPY));
    ASSERT_EQ(placed.size(), 1u);
    expectRect(placed[0], 100, 50, 3, 2);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const std::uint8_t* p = target.at(x, y);
            if (x < 3 && y < 2) {
                EXPECT_EQ(p[0], 9);
                EXPECT_EQ(p[1], y + 2);
                EXPECT_EQ(p[2], x + 1);
                EXPECT_EQ(p[3], 0);
            } else {
                EXPECT_EQ(p[0], 0x55) << x << ", " << y;
            }
        }
    }
    ASSERT_EQ(presented.size(), 1u);
    // Damage is given in window coordinates, although the pixels went to the framebuffer's own
    // corner.
    expectRect(presented[0], 100, 50, 3, 2);

    // Clipped to the framebuffer where it now lies: 4 of the 6 pixels.
    EXPECT_TRUE(presentedPatBlt(dc, 200, 10, 6, 1, BLACKNESS));
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1].x, 200);
    EXPECT_EQ(target.at(3, 0)[0], 0);
    EXPECT_EQ(target.at(3, 1)[0], 0x55);
    ASSERT_EQ(presented.size(), 2u);
    expectRect(presented[1], 200, 10, 4, 1);
    lvDeleteWindowDC(dc);
}

TEST_F(WindowContext, PatBltFillsBlackAndPresents)
{
    FakeFramebuffer target(4, 3, 4, 0);
    const HDC dc = recordingDC(kWindow, &target.framebuffer);
    // The fill spans columns -1 to 1 and rows 1 to 9. Clipped to 4 x 3, columns 0 and 1 and rows 1
    // and 2 are left, which is the rectangle 0, 1, 2, 2.
    EXPECT_TRUE(presentedPatBlt(dc, -1, 1, 3, 9, BLACKNESS));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool black = x < 2 && y >= 1;
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(target.at(x, y)[i], black ? 0 : 0x55);
            }
        }
    }
    ASSERT_EQ(presented.size(), 1u);
    expectRect(presented[0], 0, 1, 2, 2);
    lvDeleteWindowDC(dc);
}

// Pixel layouts of TrueColor displays, with the pixel a few colours make.
struct FormatCase {
    const char* name;
    std::uint32_t red_mask, green_mask, blue_mask;
    // The depth counts the bits that carry meaning and bits_per_pixel the bits that are stored: a
    // 555 pixel uses 15 of its 16.
    int depth, bits_per_pixel;
    // In the order of a bitmap's bytes, which is also the order of lvPixelOf's arguments.
    std::uint8_t blue, green, red;
    std::uint32_t pixel;
};

// Narrow channels keep the high bits: grey 0x80 in 565 gives 16, 32 and 16, placed as 0x8000 +
// 0x0400 + 0x0010 = 0x8410. Wider ones repeat the high bits below: 0x80 becomes 0x80 * 4 + (0x80
// >> 6) = 0x202 in ten bits, and 0xFF becomes 0x3FF, so white stays full white. Bits within the
// depth that belong to no mask are set: with depth 32 black is 0xFF000000, while with depth 24 the
// top byte stays 0.
const FormatCase kFormats[] = {
    {"565 white", 0xF800, 0x07E0, 0x001F, 16, 16, 0xFF, 0xFF, 0xFF, 0xFFFF},
    {"565 grey", 0xF800, 0x07E0, 0x001F, 16, 16, 0x80, 0x80, 0x80, 0x8410},
    {"565 low bits dropped", 0xF800, 0x07E0, 0x001F, 16, 16, 0x07, 0x03, 0xF8, 0xF800},
    {"555", 0x7C00, 0x03E0, 0x001F, 15, 16, 0x10, 0x20, 0x40, 0x2082},
    {"10-bit grey", 0x3FF00000, 0x000FFC00, 0x000003FF, 30, 32, 0x80, 0x80, 0x80, 0x20280A02},
    {"10-bit white", 0x3FF00000, 0x000FFC00, 0x000003FF, 30, 32, 0xFF, 0xFF, 0xFF, 0x3FFFFFFF},
    {"10-bit red first", 0x000003FF, 0x000FFC00, 0x3FF00000, 30, 32, 0x00, 0x01, 0xFF, 0x000013FF},
    {"32-bit opaque black", 0xFF0000, 0x00FF00, 0x0000FF, 32, 32, 0, 0, 0, 0xFF000000},
    {"32-bit colour", 0xFF0000, 0x00FF00, 0x0000FF, 32, 32, 0x12, 0x34, 0x56, 0xFF563412},
    {"24-bit blue first", 0x0000FF, 0x00FF00, 0xFF0000, 24, 32, 0x12, 0x34, 0x56, 0x00123456},
    {"canvas, red first, opaque", 0x0000FF, 0x00FF00, 0xFF0000, 32, 32, 0x12, 0x34, 0x56, 0xFF123456},
};

TEST(PixelFormat, MakesEachDisplaysPixel)
{
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        LvPixelFormat format;
        ASSERT_TRUE(lvMakePixelFormat(c.red_mask, c.green_mask, c.blue_mask, c.depth,
                                      c.bits_per_pixel, format));
        EXPECT_EQ(format.bytes_per_pixel, c.bits_per_pixel / 8);
        EXPECT_EQ(lvPixelOf(format, c.blue, c.green, c.red), c.pixel);
    }
}

TEST(PixelFormat, RefusesLayoutsItCannotHold)
{
    // Each row breaks a rule on masks or sizes. The split mask 0x0015 has gaps between its bits,
    // the overlapping masks share bit 0x0800, and 0xFFFF8000 is a run of 17 bits. Masks must also
    // be non-empty and lie within the depth, and the depth must fit in the pixel.
    struct Refused {
        const char* name;
        std::uint32_t red_mask, green_mask, blue_mask;
        int depth, bits_per_pixel;
    } cases[] = {
        {"8 bits per pixel", 0xE0, 0x1C, 0x03, 8, 8},
        {"24 bits per pixel", 0xFF0000, 0x00FF00, 0x0000FF, 24, 24},
        {"no blue", 0xF800, 0x07E0, 0, 16, 16},
        {"split mask", 0xF800, 0x07E0, 0x0015, 16, 16},
        {"overlap", 0xF800, 0x0FE0, 0x001F, 16, 16},
        {"outside the depth", 0xFF0000, 0x00FF00, 0x0000FF, 16, 16},
        {"channel wider than 16 bits", 0xFFFF8000, 0x00007F00, 0x000000FF, 32, 32},
        {"depth above the pixel", 0xF800, 0x07E0, 0x001F, 24, 16},
    };
    for (const Refused& c : cases) {
        LvPixelFormat format;
        EXPECT_FALSE(lvMakePixelFormat(c.red_mask, c.green_mask, c.blue_mask, c.depth,
                                       c.bits_per_pixel, format))
            << c.name;
    }
}

// Blits convert every pixel of every row length (whole-byte layouts take
// four pixels a shuffle, the rest one by one), fill black with the format's
// black, and leave the rest and the row padding alone.
TEST_F(WindowContext, FramebufferWithAPixelFormatGetsConvertedPixels)
{
    // One 16-bit layout, one with ten bits a channel, and three with whole bytes: opaque, without
    // an opaque byte, and with red and blue swapped.
    for (const FormatCase& c : {kFormats[0], kFormats[4], kFormats[7], kFormats[9], kFormats[10]}) {
        SCOPED_TRACE(c.name);
        LvPixelFormat format;
        ASSERT_TRUE(lvMakePixelFormat(c.red_mask, c.green_mask, c.blue_mask, c.depth,
                                      c.bits_per_pixel, format));
        const int bytes = format.bytes_per_pixel;
        // Past 16 + 2 x 4 + 6 pixels too: each way of the 32-bit widening ends
        // a row somewhere among these.
        for (int width : {1, 2, 3, 5, 6, 7, 9, 10, 21, 22, 23, 24, 35, 38}) {
            MemoryPicture source(width, 2);
            for (int i = 0; i < 2 * source.stride; ++i) {
                source.bits[i] = static_cast<std::uint8_t>(i * 37 + 11);
            }
            FakeFramebuffer target(40, 3, bytes, 2);
            // The framebuffer holds a pointer to the format, so the format has to outlive the
            // drawing below.
            target.framebuffer.format = &format;
            const HDC dc = lvCreateWindowDC(kWindow, &target.framebuffer);
            ASSERT_NE(dc, nullptr);
            EXPECT_TRUE(presentedBitBlt(dc, 1, 0, width, 2, source.dc, 0, 0, SRCCOPY));
            // Fills three pixels of the row below the picture, so copied, filled and untouched
            // pixels are all checked in one pass.
            EXPECT_TRUE(presentedPatBlt(dc, 0, 2, 3, 1, BLACKNESS));
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 40; ++x) {
                    const std::uint8_t* p = target.at(x, y);
                    std::uint32_t pixel = 0;
                    // Puts the pixel together from its highest byte down, because the lowest byte
                    // comes first in memory.
                    for (int i = bytes - 1; i >= 0; --i) {
                        pixel = pixel << 8 | p[i];
                    }
                    // What the 0x55 filling reads as when nothing was written: two bytes or four.
                    std::uint32_t expected = bytes == 2 ? 0x5555 : 0x55555555;
                    if (y < 2 && x >= 1 && x <= width) {
                        const std::uint8_t* from = source.bits + y * source.stride + 3 * (x - 1);
                        expected = lvPixelOf(format, from[0], from[1], from[2]);
                    } else if (y == 2 && x < 3) {
                        // Black is not always 0: in the opaque layouts the bits outside the masks
                        // are set, as in 0xFF000000.
                        expected = format.black;
                    }
                    EXPECT_EQ(pixel, expected) << "width " << width << " at " << x << ", " << y;
                }
                for (int pad = 0; pad < 2; ++pad) {
                    EXPECT_EQ(target.memory[static_cast<std::size_t>(y * target.framebuffer.stride + 40 * bytes + pad)],
                              0x55);
                }
            }
            // Its pixels are not the picture's bytes: no source for a bitmap.
            MemoryPicture copy(2, 2);
            EXPECT_FALSE(BitBlt(copy.dc, 0, 0, 2, 2, dc, 0, 0, SRCCOPY));
            lvDeleteWindowDC(dc);
        }
        // bytes_per_pixel must be the format's.
        FakeFramebuffer wrong(4, 2, bytes == 2 ? 4 : 3, 0);
        wrong.framebuffer.format = &format;
        const HDC dc = lvCreateWindowDC(kWindow, &wrong.framebuffer);
        // The format says four bytes where this framebuffer says three, or two where it says four,
        // and the fill is refused.
        EXPECT_FALSE(presentedPatBlt(dc, 0, 0, 2, 2, BLACKNESS));
        lvDeleteWindowDC(dc);
    }
}

TEST_F(WindowContext, NothingDrawnMeansNothingPresented)
{
    FakeFramebuffer target(4, 3, 4, 0);
    MemoryPicture source(2, 2);
    const HDC dc = recordingDC(kWindow, &target.framebuffer);
    // Three calls succeed without touching a pixel: this one starts at the right edge of the
    // window, the next starts past the source's two columns, and the third ends just above row 0.
    // The fourth fails because of its raster operation. None of them may report damage.
    EXPECT_TRUE(presentedBitBlt(dc, 4, 0, 2, 2, source.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(presentedBitBlt(dc, 0, 0, 2, 2, source.dc, 2, 0, SRCCOPY));
    EXPECT_TRUE(presentedPatBlt(dc, 0, -5, 4, 5, BLACKNESS));
    EXPECT_FALSE(presentedPatBlt(dc, 0, 0, 4, 3, kWhiteness));
    EXPECT_TRUE(presented.empty());
    for (std::uint8_t byte : target.memory) {
        EXPECT_EQ(byte, 0x55);
    }
    lvDeleteWindowDC(dc);
}

TEST_F(WindowContext, WorksWithoutPresentFunction)
{
    FakeFramebuffer target(2, 2, 3, 2);
    MemoryPicture source(2, 2);
    // Made without a place function and not entered in recording: drawing has to work all the
    // same, with nobody taking the damage.
    const HDC dc = lvCreateWindowDC(kWindow, &target.framebuffer);
    EXPECT_TRUE(presentedBitBlt(dc, 0, 0, 2, 2, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(target.at(1, 1)[2], 2);
    lvDeleteWindowDC(dc);
}

TEST_F(WindowContext, FollowsChangesOfTheFramebuffer)
{
    FakeFramebuffer small(2, 2, 4, 0);
    FakeFramebuffer large(6, 5, 4, 0);
    // The context is given the address of shared, not of small or large, so that the descriptor
    // can be replaced while the context lives.
    LvFramebuffer shared = small.framebuffer;
    const HDC dc = recordingDC(kWindow, &shared);
    EXPECT_TRUE(presentedPatBlt(dc, 0, 0, 10, 10, BLACKNESS));
    // Replaces the pixel pointer, the size and the stride together. The same 10 x 10 fill is
    // clipped to 2 x 2 before this and to 6 x 5 after it, so the descriptor is read anew for a
    // call.
    shared = large.framebuffer;  // the window grew
    EXPECT_TRUE(presentedPatBlt(dc, 0, 0, 10, 10, BLACKNESS));
    ASSERT_EQ(presented.size(), 2u);
    EXPECT_EQ(presented[0].width, 2);
    EXPECT_EQ(presented[1].width, 6);
    EXPECT_EQ(presented[1].height, 5);
    for (std::uint8_t byte : large.memory) {
        EXPECT_EQ(byte, 0);
    }
    lvDeleteWindowDC(dc);
}

TEST_F(WindowContext, ServesAsSource)
{
    FakeFramebuffer screen(3, 2, 4, 4);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Written through memory because at() returns a pointer to const. The fourth byte
            // keeps its 0x55 and must not reach the 24-bit copy.
            std::uint8_t* p = screen.memory.data() + y * screen.framebuffer.stride + 4 * x;
            p[0] = static_cast<std::uint8_t>(10 * x);
            p[1] = static_cast<std::uint8_t>(10 * y);
            p[2] = 7;
        }
    }
    const HDC dc = recordingDC(kWindow, &screen.framebuffer);
    MemoryPicture copy(3, 2);
    // The copy goes the other way here, from four bytes a pixel to three, with a padded row on the
    // source side.
    EXPECT_TRUE(BitBlt(copy.dc, 0, 0, 3, 2, dc, 0, 0, SRCCOPY));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const std::uint8_t* p = copy.bits + y * copy.stride + 3 * x;
            EXPECT_EQ(p[0], 10 * x);
            EXPECT_EQ(p[1], 10 * y);
            EXPECT_EQ(p[2], 7);
        }
    }
    EXPECT_TRUE(presented.empty());
    lvDeleteWindowDC(dc);
}

TEST_F(WindowContext, UnusableFramebufferFailsTheCall)
{
    std::vector<std::uint8_t> memory(64, 0x55);
    // The fields are pixels, width, height, stride and bytes per pixel. In turn: no pixels, no
    // width, no height, two bytes a pixel without a format, and strides one byte too short: 7
    // where two pixels need 8, and 5 where they need 6.
    const LvFramebuffer cases[] = {
        {nullptr, 2, 2, 8, 4},       {memory.data(), 0, 2, 8, 4}, {memory.data(), 2, 0, 8, 4},
        {memory.data(), 2, 2, 8, 2}, {memory.data(), 2, 2, 7, 4}, {memory.data(), 2, 2, 5, 3},
    };
    MemoryPicture source(2, 2);
    for (LvFramebuffer framebuffer : cases) {
        const HDC dc = recordingDC(kWindow, &framebuffer);
        EXPECT_FALSE(presentedPatBlt(dc, 0, 0, 2, 2, BLACKNESS));
        EXPECT_FALSE(presentedBitBlt(dc, 0, 0, 2, 2, source.dc, 0, 0, SRCCOPY));
        lvDeleteWindowDC(dc);
    }
    // A context can be made without any framebuffer; it is the drawing that fails.
    const HDC no_target = recordingDC(kWindow, nullptr);
    EXPECT_FALSE(PatBlt(no_target, 0, 0, 2, 2, BLACKNESS));
    lvDeleteWindowDC(no_target);
    EXPECT_TRUE(presented.empty());
    for (std::uint8_t byte : memory) {
        EXPECT_EQ(byte, 0x55);
    }
}

TEST_F(WindowContext, HoldsNoBitmapAndIsDeletedItsOwnWay)
{
    const int before = lvGdiObjectCount();
    FakeFramebuffer target(2, 2, 4, 0);
    MemoryPicture picture(2, 2);
    const HDC dc = recordingDC(kWindow, &target.framebuffer);
    // A window context takes no bitmap and DeleteDC does not delete it; lvDeleteWindowDC does. It
    // can still be the model for a memory context.
    EXPECT_EQ(SelectObject(dc, picture.bitmap), nullptr);
    EXPECT_FALSE(DeleteDC(dc));
    const HDC memory_dc = CreateCompatibleDC(dc);
    EXPECT_NE(memory_dc, nullptr);
    EXPECT_TRUE(DeleteDC(memory_dc));
    lvDeleteWindowDC(dc);
    lvDeleteWindowDC(dc);  // a stale handle is ignored
    lvDeleteWindowDC(nullptr);
    // The two objects left are the bitmap and the context of picture, which lives until the end of
    // the test. The window context and memory_dc must be gone from the count.
    EXPECT_EQ(lvGdiObjectCount(), before + 2);
}

// A black picture with single pixels lit, for windows that start black.
struct DarkPicture : MemoryPicture {
    int rows;
    // The base class has already painted its pattern, so it has to be wiped before the picture
    // counts as black.
    DarkPicture(int width, int height) : MemoryPicture(width, height), rows(height) { clear(); }
    // Writes the memory directly, padding included, without a GDI call. A list lent for the bitmap
    // therefore hears nothing of it.
    void clear() { std::fill(bits, bits + stride * rows, std::uint8_t{0}); }
    // Sets one byte of the pixel, blue unless another channel is named. Such a write is not noted
    // anywhere either.
    void light(int x, int y, int channel = 0) { bits[y * stride + 3 * x + channel] = 200; }
};

TEST_F(WindowContext, WindowStartingBlackGetsOnlyWhatCanDiffer)
{
    FakeFramebuffer target(40, 30, 4, 0);  // 0x55 marks pixels never written
    DarkPicture picture(16, 16);
    const HDC dc = recordingDC(kWindow, &target.framebuffer, nullptr, true);
    struct Step {
        int blit_x;
        std::vector<std::pair<int, int>> lit;  // in the picture
        int x, y, width, height;               // presented; width 0: nothing
    };
    // The steps build on each other, because the context remembers where it left lit pixels. Spots
    // (5, 6) and (9, 7) drawn at (10, 10) land on (15, 16) and (19, 17), a box of 5 x 2. In the
    // second step the only spot lands on (16, 16), but the old box has to be cleared, so the same
    // 5 x 2 is sent. The third step clears (16, 16) alone, and after that nothing is left to send.
    const Step steps[] = {
        {10, {{5, 6}, {9, 7}}, 15, 16, 5, 2},
        {11, {{5, 6}}, 15, 16, 5, 2},  // moved: the old spots go black
        {11, {}, 16, 16, 1, 1},
        {11, {}, 0, 0, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.blit_x);
        presented.clear();
        // Marks the framebuffer afresh behind the context's back, so that what a step did not
        // write can be told from black that it did write.
        std::fill(target.memory.begin(), target.memory.end(), std::uint8_t{0x55});
        picture.clear();
        for (auto [x, y] : step.lit) {
            picture.light(x, y);
        }
        EXPECT_TRUE(presentedBitBlt(dc, step.blit_x, 10, 16, 16, picture.dc, 0, 0, SRCCOPY));
        if (step.width == 0) {
            EXPECT_TRUE(presented.empty());
            continue;
        }
        ASSERT_EQ(presented.size(), 1u);
        expectRect(presented[0], step.x, step.y, step.width, step.height);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                const bool written = x >= step.x && x < step.x + step.width && y >= step.y &&
                                     y < step.y + step.height;
                // Turns the window position back into a picture position; every step draws at row
                // 10.
                const bool lit = std::find(step.lit.begin(), step.lit.end(),
                                           std::pair{x - step.blit_x, y - 10}) != step.lit.end();
                EXPECT_EQ(target.at(x, y)[0], !written ? 0x55 : lit ? 200 : 0) << x << ", " << y;
            }
        }
    }

    // A blit elsewhere leaves the lit spot to be cleared later; a fill over
    // it clears it.
    picture.clear();
    picture.light(2, 3);
    EXPECT_TRUE(presentedBitBlt(dc, 0, 0, 16, 16, picture.dc, 0, 0, SRCCOPY));
    picture.clear();
    presented.clear();
    // This area covers columns 20 to 35 and rows 10 to 25, so it misses the lit spot at (2, 3). A
    // black picture on black then sends nothing.
    EXPECT_TRUE(presentedBitBlt(dc, 20, 10, 16, 16, picture.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(presented.empty());
    // Now the area starts at (1, 1) and does cover (2, 3), so the spot is blackened and reported.
    EXPECT_TRUE(presentedBitBlt(dc, 1, 1, 16, 16, picture.dc, 0, 0, SRCCOPY));
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].x, 2);
    EXPECT_EQ(presented[0].y, 3);
    EXPECT_EQ(target.at(2, 3)[0], 0);
    picture.light(2, 3);
    EXPECT_TRUE(presentedBitBlt(dc, 0, 0, 16, 16, picture.dc, 0, 0, SRCCOPY));
    // The fill makes the whole window black again and the context must forget the spot: the black
    // blit that follows has nothing to send.
    EXPECT_TRUE(presentedPatBlt(dc, 0, 0, 40, 30, BLACKNESS));
    picture.clear();
    presented.clear();
    EXPECT_TRUE(presentedBitBlt(dc, 0, 0, 16, 16, picture.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(presented.empty());
    lvDeleteWindowDC(dc);
}

// With a list lent, the box noted there is all a fill clears and a copy
// looks at: a write left out shows that nothing else was read.
TEST_F(WindowContext, NotedWritesAreAllThatIsFilledAndCopied)
{
    FakeFramebuffer target(40, 30, 4, 0);
    DarkPicture picture(16, 16);
    picture.light(1, 1);  // before the list, in a bitmap in use: found by the first fill
    const HDC dc = recordingDC(kWindow, &target.framebuffer, nullptr, true);
    auto noted = std::make_unique<LvLitBlocks>();
    noted->complete = false;  // a box, no blocks
    ASSERT_TRUE(lvWatchLitBlocks(picture.bitmap, noted.get()));
    // The list was lent after a pixel had been lit, so it cannot know of that pixel. The first
    // fill must therefore clear the whole bitmap and not rely on the list.
    EXPECT_TRUE(PatBlt(picture.dc, 0, 0, 16, 16, BLACKNESS));
    EXPECT_EQ(picture.bits[picture.stride + 3], 0);

    picture.light(5, 6);
    noted->complete = false;
    // The right and bottom edges are outside the box, so 5, 6, 6, 7 holds the single pixel (5, 6).
    noted->addToBox(5, 6, 6, 7);
    picture.light(12, 12);  // not noted
    presented.clear();
    EXPECT_TRUE(presentedBitBlt(dc, 10, 10, 16, 16, picture.dc, 0, 0, SRCCOPY));
    ASSERT_EQ(presented.size(), 1u);
    expectRect(presented[0], 15, 16, 1, 1);
    EXPECT_EQ(target.at(15, 16)[0], 200);
    // Pixel (12, 12) is lit in the bitmap and would land here, but it was not noted, so the copy
    // passes it by.
    EXPECT_EQ(target.at(22, 22)[0], 0x55);

    EXPECT_TRUE(PatBlt(picture.dc, 0, 0, 16, 16, BLACKNESS));
    EXPECT_EQ(picture.bits[6 * picture.stride + 15], 0);
    // Byte 36 of a row is column 12. It is still lit, because the fill cleared no more than the
    // noted box.
    EXPECT_EQ(picture.bits[12 * picture.stride + 36], 200);

    // Taken back, the bitmap is searched and filled whole again.
    EXPECT_TRUE(lvWatchLitBlocks(picture.bitmap, nullptr));
    presented.clear();
    EXPECT_TRUE(presentedBitBlt(dc, 10, 10, 16, 16, picture.dc, 0, 0, SRCCOPY));
    ASSERT_EQ(presented.size(), 1u);
    // Without the list the search finds (12, 12), which lands on (22, 22). Joined with the spot
    // left at (15, 16), the area runs from 15 to 22 across and 16 to 22 down, which is 8 x 7.
    expectRect(presented[0], 15, 16, 8, 7);
    EXPECT_EQ(target.at(22, 22)[0], 200);
    EXPECT_TRUE(PatBlt(picture.dc, 0, 0, 16, 16, BLACKNESS));
    EXPECT_EQ(picture.bits[12 * picture.stride + 36], 0);
    // Lent again, it is trusted only once it was filled whole.
    picture.light(3, 3);
    ASSERT_TRUE(lvWatchLitBlocks(picture.bitmap, noted.get()));
    EXPECT_TRUE(PatBlt(picture.dc, 0, 0, 16, 16, BLACKNESS));
    EXPECT_EQ(picture.bits[3 * picture.stride + 9], 0);
    EXPECT_TRUE(lvWatchLitBlocks(picture.bitmap, nullptr));
    lvDeleteWindowDC(dc);
}

// Bounds mean what they mean in Windows, on memory and window contexts
// alike, and tell GDI nothing about the pixels: what they leave out is
// still filled and copied.
TEST_F(WindowContext, BoundsAccumulateWhatWasDrawn)
{
    FakeFramebuffer target(40, 30, 4, 0);
    DarkPicture picture(16, 16);
    const HDC dc = recordingDC(kWindow, &target.framebuffer, nullptr, true);
    // The ones are there to be overwritten: with no bounds gathered, the call must store an empty
    // rectangle.
    RECT bounds{1, 1, 1, 1};
    EXPECT_EQ(GetBoundsRect(picture.dc, &bounds, 0), DCB_DISABLE | DCB_RESET);
    expectBounds(bounds, 0, 0, 0, 0);
    EXPECT_TRUE(PatBlt(picture.dc, 0, 0, 4, 4, BLACKNESS));  // off: not counted
    // The value returned is the state before the call, so it still says disabled although this
    // call enables the bounds.
    EXPECT_EQ(SetBoundsRect(picture.dc, nullptr, DCB_ENABLE), DCB_DISABLE | DCB_RESET);
    EXPECT_TRUE(PatBlt(picture.dc, 2, 3, 4, 5, BLACKNESS));
    EXPECT_TRUE(PatBlt(picture.dc, 10, 12, 20, 20, BLACKNESS));  // clipped to the bitmap
    EXPECT_EQ(GetBoundsRect(picture.dc, &bounds, 0), DCB_ENABLE | DCB_SET);
    // The first fill reaches from (2, 3) to (6, 8). The second starts at (10, 12) and is cut at
    // the bitmap's edge, 16. The smallest rectangle round both is 2, 3, 16, 16.
    expectBounds(bounds, 2, 3, 16, 16);
    const RECT spot{-5, 1, -4, 2};
    // Joins a rectangle to the bounds without drawing. It lies left of the bitmap and is not
    // clipped, so the left edge becomes -5.
    EXPECT_EQ(SetBoundsRect(picture.dc, &spot, DCB_ACCUMULATE), DCB_ENABLE | DCB_SET);
    GetBoundsRect(picture.dc, &bounds, 0);
    expectBounds(bounds, -5, 1, 16, 16);
    // DCB_SET is DCB_RESET and DCB_ACCUMULATE together: what was gathered is dropped and the spot
    // alone remains.
    EXPECT_EQ(SetBoundsRect(picture.dc, &spot, DCB_SET), DCB_ENABLE | DCB_SET);
    // Stores the bounds first and empties them afterwards, so this call still sees the spot and
    // the next reports DCB_RESET. Gathering stays enabled.
    GetBoundsRect(picture.dc, &bounds, DCB_RESET);
    expectBounds(bounds, -5, 1, -4, 2);
    EXPECT_EQ(GetBoundsRect(picture.dc, &bounds, 0), DCB_ENABLE | DCB_RESET);

    // Bounds that leave a write out change nothing of what is shown.
    picture.light(12, 12);
    presented.clear();
    EXPECT_TRUE(presentedBitBlt(dc, 10, 10, 16, 16, picture.dc, 0, 0, SRCCOPY));
    ASSERT_EQ(presented.size(), 1u);
    expectRect(presented[0], 22, 22, 1, 1);
    EXPECT_TRUE(PatBlt(picture.dc, 0, 0, 16, 16, BLACKNESS));
    EXPECT_EQ(picture.bits[12 * picture.stride + 36], 0);

    // A window context: as far as the source reaches.
    EXPECT_EQ(SetBoundsRect(dc, nullptr, DCB_RESET | DCB_ENABLE), DCB_DISABLE | DCB_RESET);
    // The area asked for is 100 x 100, but the source has 16 x 16, so the bounds reach 30 + 16 =
    // 46 and 20 + 16 = 36, past the 40 x 30 window. The picture is black by now, and the copy
    // counts all the same.
    EXPECT_TRUE(presentedBitBlt(dc, 30, 20, 100, 100, picture.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(presentedPatBlt(dc, -2, 0, 3, 1, BLACKNESS));
    EXPECT_EQ(GetBoundsRect(dc, &bounds, DCB_RESET), DCB_ENABLE | DCB_SET);
    // The fill covers columns -2 to 0 of row 0 and is not cut at the window's left edge either.
    // Joined with the copy this gives -2, 0, 46, 36.
    expectBounds(bounds, -2, 0, 46, 36);
    EXPECT_EQ(SetBoundsRect(dc, nullptr, DCB_DISABLE), DCB_ENABLE | DCB_RESET);
    EXPECT_EQ(GetBoundsRect(nullptr, &bounds, 0), 0u);
    lvDeleteWindowDC(dc);
}

// Only what changes needs a framebuffer under it: a window layer that places
// one per blit is asked for the reported part and what was lit before.
TEST_F(WindowContext, ReportedWritesArePlacedAlone)
{
    placed.clear();
    // Much smaller than the 16 x 16 picture: drawing works because just the part that changes has
    // to fit.
    FakeFramebuffer target(8, 8, 4, 0);
    movable = &target.framebuffer;
    DarkPicture picture(16, 16);
    const HDC dc = recordingDC(kWindow, &target.framebuffer, placeOver, true);
    auto noted = std::make_unique<LvLitBlocks>();
    ASSERT_TRUE(lvWatchLitBlocks(picture.bitmap, noted.get()));
    // The first fill after lending clears the whole bitmap; from then on the box can stand for all
    // that is lit.
    EXPECT_TRUE(PatBlt(picture.dc, 0, 0, 16, 16, BLACKNESS));
    picture.light(5, 6);
    noted->complete = false;
    // The box holds 2 x 2 pixels though one is lit. The box is what gets placed and sent, and its
    // other pixels are written as black.
    noted->addToBox(5, 6, 7, 8);
    EXPECT_TRUE(presentedBitBlt(dc, 100, 50, 16, 16, picture.dc, 0, 0, SRCCOPY));
    ASSERT_EQ(placed.size(), 1u);
    expectRect(placed[0], 105, 56, 2, 2);
    ASSERT_EQ(presented.size(), 1u);
    expectRect(presented[0], 105, 56, 2, 2);
    EXPECT_EQ(target.at(0, 0)[0], 200);
    EXPECT_EQ(target.at(1, 1)[0], 0);

    // Moved by one: the old spot and the new one.
    EXPECT_TRUE(presentedBitBlt(dc, 101, 50, 16, 16, picture.dc, 0, 0, SRCCOPY));
    ASSERT_EQ(placed.size(), 2u);
    // The box now starts at 106 and the old one at 105, both two wide, so columns 105 to 107 are
    // asked for: 3 x 2. The framebuffer's corner is again (105, 56), where the old spot turns
    // black, and the new spot is the next pixel.
    expectRect(placed[1], 105, 56, 3, 2);
    EXPECT_EQ(target.at(0, 0)[0], 0);
    EXPECT_EQ(target.at(1, 0)[0], 200);

    // Nothing lit and nothing reported: nothing placed, nothing sent.
    EXPECT_TRUE(PatBlt(picture.dc, 0, 0, 16, 16, BLACKNESS));
    EXPECT_TRUE(presentedBitBlt(dc, 101, 50, 16, 16, picture.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(presentedBitBlt(dc, 101, 50, 16, 16, picture.dc, 0, 0, SRCCOPY));
    // The first of the two black blits still has to clear the old spot, which makes the third
    // entry. The second finds nothing to do and adds none.
    EXPECT_EQ(placed.size(), 3u);
    EXPECT_EQ(presented.size(), 3u);
    lvDeleteWindowDC(dc);
}

// A large bitmap takes memory only where it is drawn, even after black fills
// of the whole of it, when its writes are noted in a list lent from the start.
TEST(LinuxGdi, LargeBitmapTakesMemoryOnlyWhereDrawn)
{
    constexpr int kSide = 1200;
    // Measured before the bitmap exists, so that the memory its drawing takes is part of the
    // difference.
    const std::size_t before = residentAnonymousBytes();
    const BITMAPINFO info = headerFor(kSide, -kSide);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    auto noted = std::make_unique<LvLitBlocks>();
    // Lent before the first fill. A bitmap drawn on before that would need one fill of its whole
    // area, which would take memory for all of it.
    ASSERT_TRUE(lvWatchLitBlocks(bitmap, noted.get()));
    const HGDIOBJ old = SelectObject(dc, bitmap);
    auto* pixels = static_cast<std::uint8_t*>(bits);
    const int stride = 3 * kSide;
    // A single frame would not be enough: the second and third fills have a lit pixel to clear,
    // and they must do it without touching the rest.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(presentedPatBlt(dc, 0, 0, kSide, kSide, BLACKNESS));
        pixels[600 * stride + 3 * 600] = 255;
        noted->complete = false;
        // The write went straight to the memory, so it has to be noted by hand, or the next fill
        // would not know of it.
        noted->addToBox(600, 600, 601, 601);
    }
    // The picture is 4.3 MB.
    EXPECT_LE(residentAnonymousBytes(), before + 512u * 1024u);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
}

// The search for lit pixels goes eight bytes at a time from both ends of a
// row: any pixel, any channel, must be found.
TEST_F(WindowContext, FindsALitPixelAnywhereInARow)
{
    FakeFramebuffer target(40, 30, 4, 0);
    // Thirteen pixels are 39 bytes: four groups of eight and seven bytes over, so lit bytes fall
    // into whole groups as well as into the rest. The fortieth byte is padding.
    DarkPicture picture(13, 2);
    const HDC dc = recordingDC(kWindow, &target.framebuffer, nullptr, true);
    for (int x = 0; x < 13; ++x) {
        for (int channel = 0; channel < 3; ++channel) {
            SCOPED_TRACE(testing::Message() << x << " channel " << channel);
            picture.clear();
            picture.light(x, 1, channel);
            presented.clear();
            EXPECT_TRUE(presentedBitBlt(dc, 5, 5, 13, 2, picture.dc, 0, 0, SRCCOPY));
            ASSERT_EQ(presented.size(), 1u);
            expectRect(presented[0], 5 + x, 6, 1, 1);
            // Makes the window black again in the context's memory too. Otherwise the next blit
            // would also report the pixel lit in this turn.
            EXPECT_TRUE(presentedPatBlt(dc, 0, 0, 40, 30, BLACKNESS));
        }
    }
    lvDeleteWindowDC(dc);
}

TEST(LinuxGdi, OtherRasterOperationsFail)
{
    MemoryPicture dest(3, 3);
    MemoryPicture source(3, 3);
    // With a black source, a copy made by mistake would turn the 9 checked at the end into 0.
    PatBlt(source.dc, 0, 0, 3, 3, BLACKNESS);
    EXPECT_FALSE(PatBlt(dest.dc, 0, 0, 3, 3, kWhiteness));
    // An operation has to suit its call as well: a copy is no fill, and further down a fill is not
    // accepted by BitBlt.
    EXPECT_FALSE(PatBlt(dest.dc, 0, 0, 3, 3, SRCCOPY));
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 3, 3, source.dc, 0, 0, kSourceInvert));
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 3, 3, source.dc, 0, 0, BLACKNESS));
    EXPECT_EQ(dest.bits[0], 9);
}

TEST(LinuxGdi, NegativeExtentsCountFromTheOtherSide)
{
    MemoryPicture picture(4, 4);
    EXPECT_TRUE(PatBlt(picture.dc, 3, 3, -2, -2, BLACKNESS));  // covers 1 .. 2
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The fill runs back from 3 without including it: 3 - 2 = 1 is the first column and 2
            // the last, and the rows go the same way.
            const bool black = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            EXPECT_EQ(picture.bits[y * picture.stride + 3 * x], black ? 0 : 9);
        }
    }
}

TEST(LinuxGdi, OnlyPlainTwentyFourBitHeadersMakeBitmaps)
{
    struct Case {
        const char* name;
        void (*change)(BITMAPINFO&);
    };
    // Each row spoils one property of a good 4 x 4 header; the row that is too large sets both
    // extents. The lowest height has no positive counterpart in 32 bits, so it cannot simply be
    // negated to get the number of rows.
    const Case cases[] = {
        {"size 12", [](BITMAPINFO& info) { info.bmiHeader.biSize = 12; }},
        {"size 124", [](BITMAPINFO& info) { info.bmiHeader.biSize = 124; }},
        {"32 bits", [](BITMAPINFO& info) { info.bmiHeader.biBitCount = 32; }},
        {"8 bits", [](BITMAPINFO& info) { info.bmiHeader.biBitCount = 8; }},
        {"compressed", [](BITMAPINFO& info) { info.bmiHeader.biCompression = 3; }},
        {"two planes", [](BITMAPINFO& info) { info.bmiHeader.biPlanes = 2; }},
        {"lowest height", [](BITMAPINFO& info) { info.bmiHeader.biHeight = -2147483647 - 1; }},
        {"too large", [](BITMAPINFO& info) {
             // At three bytes a pixel this comes to 30,000,000,000 bytes, more than a 32-bit size
             // can hold.
             info.bmiHeader.biWidth = 100000;
             info.bmiHeader.biHeight = -100000;
         }},
        {"widest", [](BITMAPINFO& info) { info.bmiHeader.biWidth = 2147483647; }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        BITMAPINFO info = headerFor(4, -4);
        test.change(info);
        // Starts as a pointer that is not null, so the check below proves that a refused call
        // stores null and does not leave the variable alone.
        void* bits = &bits;
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    const BITMAPINFO good = headerFor(4, -4);
    void* bits = nullptr;
    int section = 0;
    // The header is good from here on, and the other arguments are at fault in turn: the colour
    // usage, the section handle and a missing header. A missing place for the pixel pointer is no
    // fault, as the last call shows.
    EXPECT_EQ(CreateDIBSection(nullptr, &good, 1, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, &good, DIB_RGB_COLORS, &bits, &section, 0), nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    const HBITMAP without_pointer = CreateDIBSection(nullptr, &good, DIB_RGB_COLORS, nullptr, nullptr, 0);
    EXPECT_NE(without_pointer, nullptr);
    EXPECT_TRUE(DeleteObject(without_pointer));
}

TEST(LinuxGdi, NoMemoryMakesNoBitmapAndNoContext)
{
    const int before = lvGdiObjectCount();
    const BITMAPINFO info = headerFor(4, -4);
    for (int succeeding : {0, 1}) {
        FailingAllocations failing(succeeding);
        void* bits = &bits;
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    {
        FailingAllocations failing;
        EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
        int framebuffer_token = 0;
        (void)framebuffer_token;
        EXPECT_EQ(lvCreateWindowDC(kWindow, nullptr), nullptr);
    }
    // A bitmap or context given up half-way must not stay in the count.
    EXPECT_EQ(lvGdiObjectCount(), before);
}

TEST(LinuxGdi, DeletingASelectedOrDefaultBitmapIsSafe)
{
    const int before = lvGdiObjectCount();
    {
        MemoryPicture picture(2, 2);
        // Still selected: refused, and the bitmap keeps working.
        EXPECT_FALSE(DeleteObject(picture.bitmap));
        EXPECT_TRUE(PatBlt(picture.dc, 0, 0, 1, 1, BLACKNESS));
        EXPECT_EQ(picture.bits[0], 0);
        // The default bitmap is never deleted and can be selected back.
        EXPECT_TRUE(DeleteObject(picture.old));
        EXPECT_TRUE(DeleteObject(picture.old));
        // SelectObject returns what was selected before, so this exchange and the next prove that
        // both handles still work. The second puts the bitmap back, as the destructor of picture
        // expects.
        EXPECT_EQ(SelectObject(picture.dc, picture.old), static_cast<HGDIOBJ>(picture.bitmap));
        EXPECT_EQ(SelectObject(picture.dc, picture.bitmap), picture.old);
    }
    // Counted after the inner block, once the destructor of picture has deleted its context and
    // bitmap.
    EXPECT_EQ(lvGdiObjectCount(), before);
}

TEST(LinuxGdi, StaleHandlesAreRefused)
{
    const BITMAPINFO info = headerFor(2, -2);
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    const HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(DeleteObject(bitmap));
    ASSERT_TRUE(DeleteDC(dc));
    // From here on both handles belong to deleted objects. Deleting, selecting, drawing and making
    // a compatible context must all refuse them.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    EXPECT_FALSE(presentedPatBlt(dc, 0, 0, 1, 1, BLACKNESS));
    EXPECT_EQ(CreateCompatibleDC(dc), nullptr);
    int not_a_handle = 0;
    // An address that never was a handle is turned down in the same way.
    EXPECT_FALSE(DeleteObject(&not_a_handle));
}

TEST(LinuxGdi, DeletingAContextFreesItsBitmapForAnother)
{
    const BITMAPINFO info = headerFor(2, -2);
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    const HDC first = CreateCompatibleDC(nullptr);
    const HDC second = CreateCompatibleDC(nullptr);
    SelectObject(first, bitmap);
    // A bitmap can be selected into one context at a time, so the second gets nullptr and keeps
    // what it has.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_TRUE(DeleteDC(first));
    // Deleting the first context released the bitmap without a SelectObject to put the old one
    // back.
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    EXPECT_TRUE(DeleteDC(second));
    // Succeeds because the second context is gone too; while selected there, the bitmap could not
    // be deleted.
    EXPECT_TRUE(DeleteObject(bitmap));
}

}  // namespace
