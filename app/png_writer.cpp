/*
 * Packs the framebuffer, has libpng encode it through a stdio stream, and commits the AtomicFile
 * last, so a failed step returns before the commit.
 */
#include "app/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/pixel_rows.h"

bool writePng(const std::string& path, const LvFramebuffer& frame, std::string& error) {
    AtomicFile file;
    return file.open(path, error) && writePng(file, frame, error);
}

bool writePng(AtomicFile& file, const LvFramebuffer& frame, std::string& error) {
    const std::string& path = file.path();
    auto rgb = framebufferToRgb(frame, error);
    if (!rgb) return false;

    // The stream gets a duplicate because fclose closes its descriptor, while file is still needed
    // for the commit.
    int descriptor = file.duplicateDescriptor(error);
    if (descriptor < 0) return false;
    FILE* stream = fdopen(descriptor, "wb");
    if (!stream) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        // A failed fdopen does not take over the descriptor.
        close(descriptor);
        return false;
    }

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed.
    bool written = png_image_write_to_stdio(&image, stream, 0, rgb.get(), 0, nullptr) != 0;
    std::string library_message = image.message;
    png_image_free(&image);
    // Buffered bytes may be written out only here, so a full disk can first show as a failed
    // close.
    bool closed = std::fclose(stream) == 0;
    if (!written || !closed) {
        error = "cannot write " + path + ": " + (written ? std::string(std::strerror(errno)) : library_message);
        return false;
    }
    return file.commit(error);
}
