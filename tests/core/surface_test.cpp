/*
 * Checks a Surface, a 24-bit picture whose bitmap is selected into a device context. The tests
 * write through setPixel or through GDI calls on the context, then copy out the pixel memory and
 * look at single bytes, so row order and padding are covered along with the colours. Failed
 * creation is tested both on an empty surface and on one that already holds a picture. The last
 * cases count GDI objects and need the project's own GDI layer, so they are built only off
 * Windows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "surface/surface.h"
#include "tests/core/support.h"

#ifndef _WIN32
#include "platform/winapi/gdi/gdi_objects.h"
#endif

namespace {

// The bytes of the whole pixel memory of a created surface.
std::vector<std::uint8_t> memoryOf(const Surface& surface)
{
    // The size comes from the surface itself, so the copy covers the padding at the end of each
    // row too: 5 by 3 pixels give 16 * 3 = 48 bytes.
    std::int32_t width = 0;
    std::int32_t height = 0;
    surface.getSize(width, height);
    const std::uint8_t* pixels = surface.pixelData();
    return std::vector<std::uint8_t>(pixels, pixels + Surface::strideFor(width) * height);
}

// Gives each pixel a colour that tells its place: red is x + 1, green is y + 1 and blue is 200.
// Starting at 1 keeps the three bytes of a pixel nonzero at the sizes used here, so a filled
// picture can't pass for a zeroed one.
void fillPattern(Surface& surface)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    surface.getSize(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            surface.setPixel(x, y, static_cast<std::uint8_t>(x + 1), static_cast<std::uint8_t>(y + 1),
                             200);
        }
    }
}

TEST(Surface, StrideRoundsRowsUpToFourBytes)
{
    // A pixel takes 3 bytes: 5 pixels need 15 and round up to 16, while 4 pixels need 12 and stay
    // at 12. 301 pixels need 903 and get 904.
    const std::int32_t cases[][2] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {300, 900}, {301, 904}};
    for (const auto& test : cases) {
        EXPECT_EQ(Surface::strideFor(test[0]), test[1]) << test[0];
    }
}

TEST(Surface, NewSurfaceIsEmpty)
{
    Surface surface;
    // Starting at -1 shows that getSize writes zeros for an empty surface rather than leaving the
    // variables alone.
    std::int32_t width = -1;
    std::int32_t height = -1;
    surface.getSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(surface.deviceContext(), nullptr);
    EXPECT_EQ(surface.pixelData(), nullptr);
    surface.setPixel(0, 0, 1, 2, 3);  // nothing to write into
}

TEST(Surface, CreateMakesAZeroedBitmapInAContext)
{
    Surface surface;
    ASSERT_TRUE(surface.create(5, 3, 24));
    std::int32_t width = 0;
    std::int32_t height = 0;
    surface.getSize(width, height);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    EXPECT_NE(surface.deviceContext(), nullptr);
    ASSERT_NE(surface.pixelData(), nullptr);
    for (std::uint8_t byte : memoryOf(surface)) {
        ASSERT_EQ(byte, 0);
    }
}

TEST(Surface, SetPixelWritesBlueGreenRed)
{
    Surface surface;
    ASSERT_TRUE(surface.create(5, 3, 24));
    surface.setPixel(0, 0, 10, 20, 30);
    surface.setPixel(0, 1, 40, 50, 60);
    surface.setPixel(4, 2, 70, 80, 90);
    // Rows lie in memory from y = 0 on, 16 bytes apart, and a pixel is stored blue first. Pixel
    // (4, 2) therefore starts at 2 * 16 + 4 * 3 = 44.
    const std::vector<std::uint8_t> memory = memoryOf(surface);
    ASSERT_EQ(memory.size(), 48u);
    EXPECT_EQ(memory[0], 30);
    EXPECT_EQ(memory[1], 20);
    EXPECT_EQ(memory[2], 10);
    EXPECT_EQ(memory[16], 60);
    EXPECT_EQ(memory[17], 50);
    EXPECT_EQ(memory[18], 40);
    EXPECT_EQ(memory[32 + 12], 90);
    EXPECT_EQ(memory[32 + 13], 80);
    EXPECT_EQ(memory[32 + 14], 70);
    // Three pixels of three nonzero bytes make 9; a larger count would mean that a write reached a
    // neighbour or the padding.
    int written = 0;
    for (std::uint8_t byte : memory) {
        written += byte != 0 ? 1 : 0;
    }
    EXPECT_EQ(written, 9);
}

TEST(Surface, WritesOutsideThePictureAreSkipped)
{
    Surface surface;
    ASSERT_TRUE(surface.create(5, 4, 24));
    fillPattern(surface);
    const std::vector<std::uint8_t> before = memoryOf(surface);
    // Some of these points would still land inside the buffer if only the offset were checked: (5,
    // 0) starts at byte 15, the padding of row 0, and (6, 1) at 16 + 18 = 34, inside row 2. The
    // two extremes would overflow a 32-bit offset.
    const std::int32_t outside[][2] = {{-1, 0}, {5, 0}, {0, -1}, {0, 4}, {-1, -1}, {5, 4},
                                       {6, 1},  {-2147483647 - 1, 0}, {0, 2147483647}};
    for (const auto& point : outside) {
        surface.setPixel(point[0], point[1], 255, 255, 255);
    }
    EXPECT_EQ(memoryOf(surface), before);
}

TEST(Surface, DepthOtherThan24MakesA24BitBitmapThatIsNotWritten)
{
    Surface surface;
    ASSERT_TRUE(surface.create(4, 4, 32));
    std::int32_t width = 0;
    std::int32_t height = 0;
    surface.getSize(width, height);
    EXPECT_EQ(width, 4);
    surface.setPixel(1, 1, 255, 255, 255);
    // The stride is that of 24 bits whatever depth was asked for, so 4 pixels take 12 bytes and 4
    // rows take 48.
    const std::vector<std::uint8_t> memory = memoryOf(surface);
    EXPECT_EQ(memory.size(), 48u);
    for (std::uint8_t byte : memory) {
        EXPECT_EQ(byte, 0);
    }
}

TEST(Surface, FailedCreateLeavesTheSurfaceEmpty)
{
    const std::int32_t sizes[][2] = {{0, 0}, {-3, 3}, {3, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size[0]);
        Surface surface;
        EXPECT_FALSE(surface.create(size[0], size[1], 24));
        std::int32_t width = -1;
        std::int32_t height = -1;
        surface.getSize(width, height);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_EQ(surface.deviceContext(), nullptr);
        surface.setPixel(0, 0, 1, 2, 3);
    }
}

TEST(Surface, FailedRecreateKeepsTheEarlierPicture)
{
    Surface surface;
    ASSERT_TRUE(surface.create(3, 3, 24));
    surface.setPixel(1, 1, 9, 8, 7);
    // Kept for comparing: a failed create must leave the same context in place, not an equivalent
    // new one.
    const HDC dc = surface.deviceContext();
    EXPECT_FALSE(surface.create(-1, 3, 24));
    std::int32_t width = 0;
    std::int32_t height = 0;
    surface.getSize(width, height);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(surface.deviceContext(), dc);
    // Row 1 starts at 12 and pixel 1 three bytes later, where the blue value 7 is stored.
    EXPECT_EQ(memoryOf(surface)[12 + 3], 7);
}

TEST(Surface, RecreateReplacesBitmapAndContext)
{
    Surface surface;
    ASSERT_TRUE(surface.create(3, 3, 24));
    ASSERT_TRUE(surface.create(6, 2, 24));
    std::int32_t width = 0;
    std::int32_t height = 0;
    surface.getSize(width, height);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 2);
    // Without the pattern the new bitmap would be zero already, and the blackness below would
    // prove nothing.
    fillPattern(surface);
    // The new bitmap is the one selected into the new context.
    EXPECT_TRUE(PatBlt(surface.deviceContext(), 0, 0, 6, 2, BLACKNESS));
    for (std::uint8_t byte : memoryOf(surface)) {
        EXPECT_EQ(byte, 0);
    }
}

TEST(Surface, ContextFillsAndCopiesThePicture)
{
    Surface source;
    Surface target;
    ASSERT_TRUE(source.create(4, 4, 24));
    ASSERT_TRUE(target.create(4, 4, 24));
    fillPattern(source);
    EXPECT_TRUE(BitBlt(target.deviceContext(), 0, 0, 4, 4, source.deviceContext(), 0, 0, SRCCOPY));
    EXPECT_EQ(memoryOf(target), memoryOf(source));
    // Blackens only the inner 2 by 2 pixels: the blue byte of (1, 1) at 15 turns from 200 to 0,
    // while that of (0, 0) stays.
    EXPECT_TRUE(PatBlt(source.deviceContext(), 1, 1, 2, 2, BLACKNESS));
    const std::vector<std::uint8_t> memory = memoryOf(source);
    EXPECT_EQ(memory[12 + 3], 0);
    EXPECT_EQ(memory[0], 200);
}

#ifndef _WIN32
TEST(Surface, DestructionReleasesBitmapAndContext)
{
    // Other objects may exist already, so the counts are compared with this start. A surface owns
    // two, its bitmap and its context, and a second create must release the first pair.
    const int before = lvGdiObjectCount();
    {
        Surface surface;
        ASSERT_TRUE(surface.create(8, 8, 24));
        EXPECT_EQ(lvGdiObjectCount(), before + 2);
        ASSERT_TRUE(surface.create(9, 9, 24));
        EXPECT_EQ(lvGdiObjectCount(), before + 2);
    }
    EXPECT_EQ(lvGdiObjectCount(), before);
}

TEST(Surface, NoContextAfterTheBitmapReleasesTheBitmap)
{
    const int before = lvGdiObjectCount();
    Surface surface;
    {
        // The third allocation fails, after the bitmap is complete. The block ends the failing
        // before the expectations run.
        FailingAllocations failing(2);  // the bitmap's record and pixels
        EXPECT_FALSE(surface.create(8, 8, 24));
    }
    EXPECT_EQ(lvGdiObjectCount(), before);
    EXPECT_EQ(surface.deviceContext(), nullptr);
    std::int32_t width = -1;
    std::int32_t height = -1;
    surface.getSize(width, height);
    EXPECT_EQ(width, 0);
    {
        FailingAllocations failing(1);  // no pixel memory
        EXPECT_FALSE(surface.create(8, 8, 24));
    }
    EXPECT_EQ(lvGdiObjectCount(), before);
}
#endif

}  // namespace
