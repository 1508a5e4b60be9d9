// Saves a framebuffer as an 8-bit RGB PNG file, atomically.
#pragma once

#include <string>

#include "platform/winapi/files/atomic_file.h"
#include "platform/winapi/gdi/window_dc.h"

bool writePng(const std::string& path, const LvFramebuffer& frame, std::string& error);
// Into a file opened beforehand (so a bad target is known before rendering).
bool writePng(AtomicFile& file, const LvFramebuffer& frame, std::string& error);
