/*
 * Checks the PNG and GIF writers by writing small pictures to disk and decoding them again with
 * libpng and giflib, so the result is judged by a reader other than the writers' own code. A test
 * that writes files takes a folder from freshFolder, paints a Frame, and hands its view to the
 * writer. It then lists the folder with filesIn, so a leftover temporary file shows up as well as
 * a wrong pixel.
 */
#include <dirent.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/gif_writer.h"
#include "app/png_writer.h"

namespace {

// mkdtemp replaces the six X characters in place, so name holds the path of the new folder
// afterwards.
std::string freshFolder() {
    static std::vector<std::string> made;
    char name[] = "/tmp/lumivex-writers-XXXXXX";
    if (!mkdtemp(name)) return "";
    // Registered once, with the first folder. The handler is registered after the static list is
    // constructed, so at exit it runs before the list is destroyed and can still read it.
    if (made.empty())
        std::atexit([] {
            std::error_code ignored;
            for (const std::string& folder : made) std::filesystem::remove_all(folder, ignored);
        });
    made.push_back(name);
    return name;
}

// Names come in the order readdir gives them, unsorted, so the callers compare with one name at
// most or just ask for emptiness. A folder that cannot be opened also yields an empty list.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

// A small framebuffer with padding at the end of each row, as X images have.
struct Frame {
    // stride counts bytes and includes 8 bytes of padding: 5 pixels of 3 bytes give 23. The
    // padding keeps its 0xEE fill, so a writer that took rows as contiguous would produce wrong
    // colours.
    int width, height, bpp, stride;
    std::vector<std::uint8_t> bytes;
    Frame(int w, int h, int bytes_per_pixel)
        : width(w), height(h), bpp(bytes_per_pixel), stride(w * bytes_per_pixel + 8),
          bytes(static_cast<std::size_t>(stride) * h, 0xEE) {}
    // Stores blue, green, red, and a zero fourth byte when there is one. Coordinates are not
    // checked. With 5 pixels of 4 bytes the stride is 28, so pixel (2, 1) starts at byte 36.
    void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* p = &bytes[static_cast<std::size_t>(y) * stride + x * bpp];
        p[0] = b;
        p[1] = g;
        p[2] = r;
        if (bpp == 4) p[3] = 0;
    }
    // The view points into bytes, so the Frame must outlive it.
    LvFramebuffer view() { return LvFramebuffer{bytes.data(), width, height, stride, bpp}; }
};

// The parameter is the number of bytes per pixel.
class PngWriter : public ::testing::TestWithParam<int> {};

TEST_P(PngWriter, WritesTheFramebufferAsRgbAndLeavesNoTemporaryFile) {
    std::string folder = freshFolder();
    Frame frame(5, 3, GetParam());
    // Red follows x and green follows y, so each pixel differs and swapped channels or shifted
    // rows are noticed. The largest values, 4 * 50 and 2 * 100, still fit a byte.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            frame.set(x, y, static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100), 7);
    std::string path = folder + "/picture.png";
    std::string error;
    ASSERT_TRUE(writePng(path, frame.view(), error)) << error;
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"picture.png"});

    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified API expects a zeroed structure with the version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 5u);
    EXPECT_EQ(image.height, 3u);
    // Must be set before PNG_IMAGE_SIZE, which depends on it. Three bytes per pixel and a row
    // stride of 0 below give packed rows, as the index (y * 5 + x) * 3 assumes.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const std::uint8_t* p = &rgb[(y * 5 + x) * 3];
            EXPECT_EQ(p[0], x * 50);
            EXPECT_EQ(p[1], y * 100);
            EXPECT_EQ(p[2], 7);
        }
}

INSTANTIATE_TEST_SUITE_P(Writers, PngWriter, ::testing::Values(3, 4));

TEST(Writers, FailuresLeaveNoFileBehind) {
    std::string folder = freshFolder();
    Frame frame(4, 4, 4);
    std::string error;
    EXPECT_FALSE(writePng(folder + "/no/such/folder.png", frame.view(), error));
    EXPECT_NE(error.find("no/such/folder.png"), std::string::npos) << error;

    LvFramebuffer empty{nullptr, 4, 4, 16, 4};
    EXPECT_FALSE(writePng(folder + "/empty.png", empty, error));

    {
        // The block ends without finish, so gif is destroyed before the folder is listed at the
        // end, and its destruction must leave no file.
        GifWriter gif;
        ASSERT_TRUE(gif.open(folder + "/unfinished.gif", 4, 4, 5, error)) << error;
        ASSERT_TRUE(gif.addFrame(frame.view(), error)) << error;
        Frame wrong(3, 4, 4);
        EXPECT_FALSE(gif.addFrame(wrong.view(), error));
        EXPECT_NE(error.find("wrong size"), std::string::npos);
    }
    {
        // Opening succeeds, but finishing with no frame added must fail and leave nothing either.
        GifWriter gif;
        ASSERT_TRUE(gif.open(folder + "/no-frames.gif", 4, 4, 5, error));
        EXPECT_FALSE(gif.finish(error));
    }
    EXPECT_TRUE(filesIn(folder).empty());
}

TEST(Writers, GifPaletteKeepsBlackAndPrimariesExact) {
    EXPECT_EQ(GifWriter::paletteIndex(0, 0, 0), 0);
    EXPECT_EQ(GifWriter::paletteIndex(255, 255, 255), 251);
    // Nearby colours share an entry, while the next check keeps a dark red apart from black.
    EXPECT_EQ(GifWriter::paletteIndex(255, 0, 0), GifWriter::paletteIndex(240, 10, 10));
    EXPECT_NE(GifWriter::paletteIndex(0, 0, 0), GifWriter::paletteIndex(30, 0, 0));
}

TEST(Writers, GifFramesAfterTheFirstHoldOnlyWhatChanged) {
    std::string folder = freshFolder();
    std::string path = folder + "/moving.gif";
    std::string error;
    Frame frame(20, 10, 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) frame.set(x, y, 0, 0, 0);
    GifWriter gif;
    ASSERT_TRUE(gif.open(path, 20, 10, 15, error)) << error;
    ASSERT_TRUE(gif.addFrame(frame.view(), error));
    // The two changed pixels span columns 3 to 7 and rows 2 to 5, so the second image should be 5
    // wide and 4 high, placed at (3, 2).
    frame.set(3, 2, 255, 0, 0);
    frame.set(7, 5, 0, 0, 255);
    ASSERT_TRUE(gif.addFrame(frame.view(), error));
    ASSERT_TRUE(gif.addFrame(frame.view(), error));  // unchanged
    ASSERT_TRUE(gif.finish(error)) << error;
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"moving.gif"});

    int code = 0;
    GifFileType* file = DGifOpenFileName(path.c_str(), &code);
    ASSERT_NE(file, nullptr);
    // Loads all images into SavedImages. The references taken below point into file's memory and
    // hold only until DGifCloseFile.
    ASSERT_EQ(DGifSlurp(file), GIF_OK);
    ASSERT_EQ(file->ImageCount, 3);
    const GifImageDesc& whole = file->SavedImages[0].ImageDesc;
    EXPECT_EQ(whole.Width, 20);
    EXPECT_EQ(whole.Height, 10);
    const GifImageDesc& changed = file->SavedImages[1].ImageDesc;
    EXPECT_EQ(changed.Left, 3);
    EXPECT_EQ(changed.Top, 2);
    EXPECT_EQ(changed.Width, 5);
    EXPECT_EQ(changed.Height, 4);
    const SavedImage& delta = file->SavedImages[1];
    // The first raster byte is the top left pixel of the changed box, which is (3, 2), the one
    // painted red.
    const GifColorType& red = file->SColorMap->Colors[delta.RasterBits[0]];
    EXPECT_EQ(red.Red, 255);
    EXPECT_EQ(red.Green, 0);
    // An unchanged frame is still stored, one pixel wide, so that its delay counts.
    EXPECT_EQ(file->SavedImages[2].ImageDesc.Width, 1);
    GraphicsControlBlock control;
    ASSERT_EQ(DGifSavedExtensionToGCB(file, 2, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, 15);
    // Leaving the previous picture in place is what lets a later image carry only its changed box.
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    DGifCloseFile(file, &code);
}

}  // namespace
