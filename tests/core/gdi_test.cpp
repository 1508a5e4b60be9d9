// The GDI calls the saver makes: the real ones on Windows, the memory-backed
// ones on Linux. Both must give the same pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32.h"
#include "tests/core/support.h"

namespace {

// A 24-bit bitmap section selected into a memory device context.
class Picture {
public:
    // The stride rounds 3 * width up to a multiple of 4, as bitmap rows require: width 5 gives 15
    // + 1 = 16, width 6 gives 18 + 2 = 20. A failed call does not stop the constructor, so tests
    // assert valid() before they touch pixels.
    Picture(int width, int height, bool top_down = true)
        : width_(width), height_(height), stride_(3 * width + width % 4), top_down_(top_down)
    {
        // A negative height in the header asks for a top-down bitmap, with picture row 0 first in
        // memory.
        const BITMAPINFO info = headerFor(width, top_down ? -height : height);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<std::uint8_t*>(bits);
        dc_ = CreateCompatibleDC(nullptr);
        // The context's previous bitmap is kept, because it has to go back in before the context
        // is deleted.
        old_ = SelectObject(dc_, bitmap_);
    }
    // The order matters: restoring the old bitmap frees ours from the context, and only a bitmap
    // that is not selected can be deleted.
    ~Picture()
    {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    // The object owns its handles; a copy would release them a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool valid() const { return bitmap_ != nullptr && bits_ != nullptr && dc_ != nullptr && old_ != nullptr; }
    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    std::uint8_t* bits() const { return bits_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }

    // Takes y as the picture row counted from the top, whatever the memory order. In a bottom-up
    // bitmap of height 2, row 0 is found at memory row 1. There is no bounds check.
    std::uint8_t* at(int x, int y) const
    {
        const int row = top_down_ ? y : height_ - 1 - y;
        return bits_ + row * stride_ + 3 * x;
    }
    Rgb get(int x, int y) const
    {
        const std::uint8_t* p = at(x, y);
        return Rgb{p[2], p[1], p[0]};
    }
    void set(int x, int y, Rgb colour) const
    {
        // Bytes lie in the order blue, green, red. Channels are cut to 8 bits, so colours must
        // stay within 0 to 255 to read back equal.
        std::uint8_t* p = at(x, y);
        p[0] = static_cast<std::uint8_t>(colour.blue);
        p[1] = static_cast<std::uint8_t>(colour.green);
        p[2] = static_cast<std::uint8_t>(colour.red);
    }
    // Every pixel different; the row padding set to 0xAB.
    void fillPattern(int seed) const
    {
        // Must come before the pixels are set: it fills whole rows, and the loop then overwrites
        // all but the padding. Blue depends only on the seed, so it tells two pictures apart: 200
        // for seed 0 and 100 for seed 100.
        std::memset(bits_, 0xAB, static_cast<std::size_t>(stride_ * height_));
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                set(x, y, Rgb{seed + 16 * x + 1, seed + 16 * y + 2, 200 - seed});
            }
        }
    }
    std::vector<std::uint8_t> memory() const
    {
        return std::vector<std::uint8_t>(bits_, bits_ + stride_ * height_);
    }

private:
    int width_;
    int height_;
    // Bytes from the start of one row to the start of the next, padding included.
    int stride_;
    bool top_down_;
    HBITMAP bitmap_ = nullptr;
    std::uint8_t* bits_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// One call's rectangle and source origin. The PatBlt cases leave the source at 0, 0, since that
// call has none.
struct Blit {
    int x;
    int y;
    int width;
    int height;
    int source_x;
    int source_y;
};

// Lets SCOPED_TRACE name the failing case.
std::ostream& operator<<(std::ostream& out, const Blit& blit)
{
    return out << "(" << blit.x << ", " << blit.y << ", " << blit.width << "x" << blit.height
               << " from " << blit.source_x << ", " << blit.source_y << ")";
}

// The end is excluded, so a length of 0 contains nothing. A negative start works too: start -2
// with length 5 covers -2 to 2.
bool inside(int value, int start, int length)
{
    return value >= start && value < start + length;
}

// Works out for each destination pixel where it should have come from, and expects a copy only if
// it lies in the rectangle and its source pixel exists. For {1, 1, 3, 3, -1, -2}, pixel (2, 3)
// comes from (0, 0), while (1, 1) would need column -1 and keeps its value.
TEST(Gdi, BitBltCopiesAndClipsToBothBitmaps)
{
    const Blit cases[] = {
        {0, 0, 5, 4, 0, 0},   {1, 1, 5, 4, 0, 0},   {-2, -1, 5, 4, 0, 0}, {3, 2, 10, 10, 0, 0},
        {0, 0, 6, 5, 2, 1},   {1, 1, 3, 3, -1, -2}, {2, 0, 4, 5, 3, 3},   {0, 0, 6, 5, -10, 0},
        {7, 0, 2, 2, 0, 0},   {0, -9, 6, 5, 0, 0},  {0, 0, 0, 3, 0, 0},   {1, 2, 2, 1, 4, 3},
    };
    Picture source(5, 4);
    Picture dest(6, 5);
    ASSERT_TRUE(source.valid());
    ASSERT_TRUE(dest.valid());
    source.fillPattern(0);
    for (const Blit& blit : cases) {
        SCOPED_TRACE(blit);
        // Refilled for each case, as the previous copy has changed it; original holds the same
        // pattern untouched.
        dest.fillPattern(100);
        Picture original(6, 5);
        original.fillPattern(100);
        // Success is expected even when clipping leaves nothing to copy, as with x = 7 in a
        // picture 6 wide.
        EXPECT_TRUE(BitBlt(dest.dc(), blit.x, blit.y, blit.width, blit.height, source.dc(),
                           blit.source_x, blit.source_y, SRCCOPY));
        for (int y = 0; y < dest.height(); ++y) {
            for (int x = 0; x < dest.width(); ++x) {
                const int sx = x - blit.x + blit.source_x;
                const int sy = y - blit.y + blit.source_y;
                const bool copied = inside(x, blit.x, blit.width) && inside(y, blit.y, blit.height) &&
                                    inside(sx, 0, source.width()) && inside(sy, 0, source.height());
                EXPECT_EQ(dest.get(x, y), copied ? source.get(sx, sy) : original.get(x, y))
                    << "at " << x << ", " << y;
            }
            // The row padding is not part of the picture.
            for (int pad = 3 * dest.width(); pad < dest.stride(); ++pad) {
                EXPECT_EQ(dest.bits()[y * dest.stride() + pad], 0xAB);
            }
        }
    }
}

TEST(Gdi, PatBltBlacknessClipsToTheBitmap)
{
    const Blit cases[] = {
        {0, 0, 5, 4, 0, 0}, {1, 1, 2, 2, 0, 0}, {-3, -3, 5, 5, 0, 0}, {3, 2, 10, 10, 0, 0},
        {5, 0, 3, 3, 0, 0}, {0, 0, 0, 0, 0, 0}, {-100, -100, 1000, 1000, 0, 0},
    };
    Picture picture(5, 4);
    ASSERT_TRUE(picture.valid());
    for (const Blit& blit : cases) {
        SCOPED_TRACE(blit);
        picture.fillPattern(7);
        Picture original(5, 4);
        original.fillPattern(7);
        // Rectangles that are empty or wholly outside must also succeed, without changing a pixel.
        EXPECT_TRUE(PatBlt(picture.dc(), blit.x, blit.y, blit.width, blit.height, BLACKNESS));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 5; ++x) {
                const bool black = inside(x, blit.x, blit.width) && inside(y, blit.y, blit.height);
                // The parentheses keep the commas inside Rgb{0, 0, 0} from splitting the macro's
                // arguments.
                EXPECT_EQ(picture.get(x, y), (black ? Rgb{0, 0, 0} : original.get(x, y)))
                    << "at " << x << ", " << y;
            }
            // Five pixels take 15 bytes of a 16-byte row, which leaves one padding byte.
            for (int pad = 15; pad < 16; ++pad) {
                EXPECT_EQ(picture.bits()[y * 16 + pad], 0xAB);
            }
        }
    }
}

// Source and destination share memory, and the result must be as if the source had been read
// completely first. Moving down and right in plain forward order would overwrite (1, 1) before it
// is read for (2, 2); moving up and left has the same trouble in reverse order. The cases cover
// both directions.
TEST(Gdi, BitBltWithinOneBitmapHandlesOverlap)
{
    const Blit cases[] = {{1, 1, 4, 3, 0, 0}, {0, 0, 4, 3, 1, 1}, {2, 0, 3, 4, 0, 0},
                          {0, 1, 5, 3, 0, 0}, {0, 0, 5, 3, 0, 1}};
    for (const Blit& blit : cases) {
        SCOPED_TRACE(blit);
        Picture picture(5, 4);
        Picture original(5, 4);
        ASSERT_TRUE(picture.valid());
        picture.fillPattern(3);
        // Expected pixels come from this separate copy, because the copied picture no longer holds
        // its old values.
        original.fillPattern(3);
        EXPECT_TRUE(BitBlt(picture.dc(), blit.x, blit.y, blit.width, blit.height, picture.dc(),
                           blit.source_x, blit.source_y, SRCCOPY));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 5; ++x) {
                const int sx = x - blit.x + blit.source_x;
                const int sy = y - blit.y + blit.source_y;
                const bool copied = inside(x, blit.x, blit.width) && inside(y, blit.y, blit.height) &&
                                    inside(sx, 0, 5) && inside(sy, 0, 4);
                EXPECT_EQ(picture.get(x, y), copied ? original.get(sx, sy) : original.get(x, y))
                    << "at " << x << ", " << y;
            }
        }
    }
}

TEST(Gdi, BottomUpBitmapKeepsItsLastRowFirst)
{
    Picture source(3, 2);
    Picture bottom_up(3, 2, false);
    ASSERT_TRUE(source.valid());
    ASSERT_TRUE(bottom_up.valid());
    source.fillPattern(0);
    EXPECT_TRUE(BitBlt(bottom_up.dc(), 0, 0, 3, 2, source.dc(), 0, 0, SRCCOPY));
    // Memory row 0 of the bottom-up bitmap holds picture row 1.
    EXPECT_EQ(std::memcmp(bottom_up.bits(), source.bits() + source.stride(), 9), 0);
    // Memory row 1 starts at byte 12, the stride for width 3. Only 9 bytes are compared, since the
    // padding is not copied.
    EXPECT_EQ(std::memcmp(bottom_up.bits() + 12, source.bits(), 9), 0);
    Picture back(3, 2);
    // The first copy flips the rows while writing; this one reads from the bottom-up side and must
    // restore the picture.
    EXPECT_TRUE(BitBlt(back.dc(), 0, 0, 3, 2, bottom_up.dc(), 0, 0, SRCCOPY));
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(back.get(x, 0), source.get(x, 0));
        EXPECT_EQ(back.get(x, 1), source.get(x, 1));
    }
}

// Looks at all 72 bytes, three rows of 24, so the padding must start at zero as well.
TEST(Gdi, NewBitmapIsBlack)
{
    Picture picture(7, 3);
    ASSERT_TRUE(picture.valid());
    for (std::uint8_t byte : picture.memory()) {
        EXPECT_EQ(byte, 0);
    }
}

TEST(Gdi, SelectObjectReturnsWhatWasSelected)
{
    Picture picture(2, 2);
    ASSERT_TRUE(picture.valid());
    const HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    const BITMAPINFO info = headerFor(2, -2);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    const HGDIOBJ default_bitmap = SelectObject(dc, bitmap);
    ASSERT_NE(default_bitmap, nullptr);
    // Selecting the bitmap that is already in place returns that same bitmap.
    EXPECT_EQ(SelectObject(dc, bitmap), static_cast<HGDIOBJ>(bitmap));
    // A bitmap lives in one context at a time.
    EXPECT_EQ(SelectObject(picture.dc(), bitmap), nullptr);
    // The refused selection must leave the other context usable, with its own bitmap still in it.
    EXPECT_TRUE(PatBlt(picture.dc(), 0, 0, 1, 1, BLACKNESS));

    // The default bitmap goes back in, and the bitmap is free again.
    EXPECT_EQ(SelectObject(dc, default_bitmap), static_cast<HGDIOBJ>(bitmap));
    const HGDIOBJ previous = SelectObject(picture.dc(), bitmap);
    EXPECT_EQ(previous, static_cast<HGDIOBJ>(picture.bitmap()));
    // Puts the picture's own bitmap back, so that its destructor finds the context as it left it
    // and the test's bitmap can be deleted.
    EXPECT_EQ(SelectObject(picture.dc(), previous), static_cast<HGDIOBJ>(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(bitmap));
}

// A new memory context starts with a bitmap of 1 by 1 pixel. The 3 by 3 copy is therefore clipped
// to the single pixel (1, 1), and the rest of the pattern must survive.
TEST(Gdi, DefaultBitmapIsOneBlackPixel)
{
    Picture dest(4, 4);
    ASSERT_TRUE(dest.valid());
    dest.fillPattern(50);
    Picture original(4, 4);
    original.fillPattern(50);
    const HDC fresh = CreateCompatibleDC(nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(BitBlt(dest.dc(), 1, 1, 3, 3, fresh, 0, 0, SRCCOPY));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(dest.get(x, y), ((x == 1 && y == 1) ? Rgb{0, 0, 0} : original.get(x, y)));
        }
    }
    EXPECT_TRUE(DeleteDC(fresh));
}

TEST(Gdi, BadBitmapSizesMakeNoBitmap)
{
    // Zero width, negative width and zero height. The negative height in the first two is not the
    // fault: alone it only means top-down.
    const int sizes[][2] = {{0, -4}, {-4, -4}, {4, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size[0]);
        SCOPED_TRACE(size[1]);
        const BITMAPINFO info = headerFor(size[0], size[1]);
        // Starts as a non-null value, so the null seen afterwards must have been written by the
        // failed call.
        void* bits = &bits;
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
}

// The other context in each copy is valid, so the null handle alone accounts for the failure.
TEST(Gdi, CallsWithoutAContextFail)
{
    Picture picture(2, 2);
    ASSERT_TRUE(picture.valid());
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, picture.dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(picture.dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(PatBlt(nullptr, 0, 0, 1, 1, BLACKNESS));
    EXPECT_FALSE(DeleteDC(nullptr));
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ(SelectObject(nullptr, picture.bitmap()), nullptr);
}

}  // namespace
