// Binary PPM (P6, 8 bits a channel) screenshots, as xwd | convert writes them.
#pragma once

#include <cstdio>
#include <vector>

// Reads a screenshot into memory as rows of three-byte pixels, top row first. readPpm checks the
// two signature bytes, has readNumber take width, height and maximum value in that order, then
// reads the pixels in one go.
struct Ppm {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

inline bool readNumber(FILE* file, int& value)
{
    int c = std::fgetc(file);
    while (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '#') {
        if (c == '#') {
            while (c != '\n' && c != EOF) {
                c = std::fgetc(file);
            }
        }
        c = std::fgetc(file);
    }
    if (c < '0' || c > '9') {
        return false;
    }
    value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        c = std::fgetc(file);
    }
    // The character after the last digit has been consumed too. After the maximum value that is
    // the single separator, so the file now stands at the first pixel byte.
    return true;
}

inline bool readPpm(const char* path, Ppm& shot)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    int maxValue = 0;
    const bool ok = std::fgetc(file) == 'P' && std::fgetc(file) == '6' &&
                    readNumber(file, shot.width) && readNumber(file, shot.height) &&
                    readNumber(file, maxValue) && maxValue == 255;
    if (ok) {
        shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
    }
    // A file with too few pixel bytes is refused; bytes after the picture are ignored.
    const bool complete = ok && std::fread(shot.rgb.data(), 1, shot.rgb.size(), file) == shot.rgb.size();
    std::fclose(file);
    return complete;
}
