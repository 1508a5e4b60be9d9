// Writes frames into an endlessly looping animated GIF, atomically: the file
// appears under its name only after finish(). Colours map onto a fixed
// 6x7x6 cube (black exact); each frame after the first stores only the
// rectangle that changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/winapi/files/atomic_file.h"
#include "platform/winapi/gdi/window_dc.h"

struct GifFileType;

class GifWriter {
public:
    GifWriter() = default;
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    ~GifWriter();  // an unfinished file is discarded

    // delay_centiseconds: how long each frame shows, 1 to 65535.
    bool open(const std::string& path, int width, int height, int delay_centiseconds, std::string& error);
    // The frame must have the size given to open.
    bool addFrame(const LvFramebuffer& frame, std::string& error);
    bool finish(std::string& error);

    static std::uint8_t paletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

private:
    bool fail(std::string& error, const char* what);

    AtomicFile file_;
    GifFileType* gif_ = nullptr;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    int delay_ = 0;
    int frames_ = 0;
    std::unique_ptr<std::uint8_t[]> previous_;
    std::unique_ptr<std::uint8_t[]> current_;
};
