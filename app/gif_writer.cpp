/*
 * Turns framebuffers into a GIF through giflib, reducing every pixel to an index into one fixed
 * palette. The order is open, then addFrame for each frame, then finish, which alone commits the
 * file. current_ receives the indices of the frame being added and previous_ holds those of the
 * one before, so that addFrame can find and write only the changed rectangle. giflib writes
 * through a duplicate descriptor, while file_ keeps its own for the commit.
 */
#include "app/gif_writer.h"

#include <unistd.h>

#include <gif_lib.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

namespace {

// 6 x 7 x 6 gives 252 colours, which fits the 256 a GIF palette can hold; raising a level count
// must keep the product within that.
constexpr int kRedLevels = 6;
constexpr int kGreenLevels = 7;  // the eye tells greens apart best
constexpr int kBlueLevels = 6;

// Adding 127 before the division rounds to the nearest level instead of down. With 6 levels, 127
// gives (635 + 127) / 255 = 2 and 128 gives (640 + 127) / 255 = 3.
int level(std::uint8_t value, int levels) { return (value * (levels - 1) + 127) / 255; }

ColorMapObject* makeCubePalette() {
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    if (!map) return nullptr;
    // The cube fills entries 0 to 251; the last four stay black and no pixel maps to them.
    std::memset(map->Colors, 0, 256 * sizeof(GifColorType));
    for (int r = 0; r < kRedLevels; ++r)
        for (int g = 0; g < kGreenLevels; ++g)
            for (int b = 0; b < kBlueLevels; ++b) {
                // This must be the same formula as in paletteIndex, or pixels would show in the
                // wrong colours.
                GifColorType& c = map->Colors[(r * kGreenLevels + g) * kBlueLevels + b];
                c.Red = static_cast<GifByteType>(r * 255 / (kRedLevels - 1));
                c.Green = static_cast<GifByteType>(g * 255 / (kGreenLevels - 1));
                c.Blue = static_cast<GifByteType>(b * 255 / (kBlueLevels - 1));
            }
    return map;
}

}  // namespace

// Blue varies fastest, then green, then red. White is (5 * 7 + 6) * 6 + 5 = 251, the highest
// index, so the result always fits a byte.
std::uint8_t GifWriter::paletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint8_t>((level(red, kRedLevels) * kGreenLevels + level(green, kGreenLevels)) *
                                         kBlueLevels +
                                     level(blue, kBlueLevels));
}

// gif_ is still set here only when finish did not get as far as closing it.
GifWriter::~GifWriter() {
    if (gif_) EGifCloseFile(gif_, nullptr);
}

// Always returns false, so that a caller can report and leave in one statement. giflib's own
// reason is added only when it has recorded one.
bool GifWriter::fail(std::string& error, const char* what) {
    int code = gif_ ? gif_->Error : 0;
    const char* reason = code ? GifErrorString(code) : nullptr;
    error = "cannot write " + path_ + ": " + what + (reason ? std::string(" (") + reason + ")" : "");
    return false;
}

bool GifWriter::open(const std::string& path, int width, int height, int delay_centiseconds,
                     std::string& error) {
    // Kept before anything can fail, since the later messages name the file from it.
    path_ = path;
    // GIF stores sizes and delays in 16 bits, hence 65535.
    if (width < 1 || height < 1 || width > 65535 || height > 65535 || delay_centiseconds < 1 ||
        delay_centiseconds > 65535) {
        error = "cannot write " + path + ": a GIF cannot hold that size or frame time";
        return false;
    }
    std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    previous_.reset(new (std::nothrow) std::uint8_t[pixels]);
    current_.reset(new (std::nothrow) std::uint8_t[pixels]);
    if (!previous_ || !current_) {
        error = "not enough memory for a GIF of " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    width_ = width;
    height_ = height;
    delay_ = delay_centiseconds;
    if (!file_.open(path, error)) return false;

    // giflib closes the descriptor it is given; the file keeps its own.
    int descriptor = file_.duplicateDescriptor(error);
    if (descriptor < 0) return false;
    int code = 0;
    gif_ = EGifOpenFileHandle(descriptor, &code);
    if (!gif_) {
        // giflib has not taken the descriptor over when opening fails, so it is closed here.
        close(descriptor);
        error = "cannot write " + path + ": " + GifErrorString(code);
        return false;
    }
    // The loop and timing extensions belong to GIF89a, and the version has to be chosen before the
    // screen descriptor is written.
    EGifSetGifVersion(gif_, true);

    ColorMapObject* palette = makeCubePalette();
    if (!palette) return fail(error, "no memory for the palette");
    int result = EGifPutScreenDesc(gif_, width, height, 8, 0, palette);
    // giflib keeps its own copy of the palette, so this one is freed whether or not the write
    // succeeded.
    GifFreeMapObject(palette);
    if (result != GIF_OK) return fail(error, "screen descriptor");

    // Loop forever: the application extension browsers understand.
    unsigned char loop[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
        EGifPutExtensionBlock(gif_, 3, loop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK)
        return fail(error, "loop extension");
    return true;
}

bool GifWriter::addFrame(const LvFramebuffer& frame, std::string& error) {
    if (!gif_) {
        error = "cannot write " + path_ + ": the file is not open";
        return false;
    }
    int bpp = frame.bytes_per_pixel;
    if (!frame.pixels || frame.width != width_ || frame.height != height_ || (bpp != 3 && bpp != 4) ||
        frame.stride < width_ * bpp) {
        error = "cannot write " + path_ + ": a frame has the wrong size";
        return false;
    }
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* in = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride;
        std::uint8_t* out = current_.get() + static_cast<std::size_t>(y) * width_;
        // Pixels lie in memory as blue, green, red, with an ignored fourth byte when bpp is 4.
        for (int x = 0; x < width_; ++x, in += bpp) out[x] = paletteIndex(in[2], in[1], in[0]);
    }

    // The smallest rectangle holding every changed pixel; the first frame is whole.
    int left = 0, top = 0, right = width_ - 1, bottom = height_ - 1;
    if (frames_ > 0) {
        // Starting inside out lets the first changed pixel set all four sides. Changes at (3,5)
        // and (7,2) give columns 3 to 7 and rows 2 to 5, a 5 x 4 rectangle. Indices are compared,
        // so a colour shift that rounds to the same entry counts as no change.
        left = width_;
        top = height_;
        right = -1;
        bottom = -1;
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* now = current_.get() + static_cast<std::size_t>(y) * width_;
            const std::uint8_t* before = previous_.get() + static_cast<std::size_t>(y) * width_;
            for (int x = 0; x < width_; ++x) {
                if (now[x] == before[x]) continue;
                if (x < left) left = x;
                if (x > right) right = x;
                if (y < top) top = y;
                bottom = y;
            }
        }
        // An unchanged frame still takes its time on screen: one pixel, the same.
        if (right < 0) left = right = top = bottom = 0;
    }

    GraphicsControlBlock control{};
    // Each frame stays on screen under the next, which is what lets a later frame hold only its
    // changed rectangle.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay_;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK)
        return fail(error, "frame timing");

    int w = right - left + 1;
    int h = bottom - top + 1;
    if (EGifPutImageDesc(gif_, left, top, w, h, false, nullptr) != GIF_OK) return fail(error, "frame header");
    for (int y = top; y <= bottom; ++y) {
        GifPixelType* row = current_.get() + static_cast<std::size_t>(y) * width_ + left;
        if (EGifPutLine(gif_, row, w) != GIF_OK) return fail(error, "frame pixels");
    }
    // The frame just written becomes the one to compare with; the old buffer is overwritten by the
    // next call.
    std::swap(previous_, current_);
    ++frames_;
    return true;
}

bool GifWriter::finish(std::string& error) {
    if (!gif_) {
        error = "cannot write " + path_ + ": the file is not open";
        return false;
    }
    if (frames_ == 0) {
        error = "cannot write " + path_ + ": no frames to save";
        return false;
    }
    int code = 0;
    int result = EGifCloseFile(gif_, &code);
    // Cleared before the result is looked at, so the destructor does not close it a second time
    // after a failure.
    gif_ = nullptr;
    if (result != GIF_OK) {
        error = "cannot write " + path_ + ": " + GifErrorString(code);
        return false;
    }
    return file_.commit(error);
}
