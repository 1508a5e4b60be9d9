// Saves a framebuffer as an 8-bit RGB PNG file, atomically.
#pragma once

#include <string>

#include "platform/linux/gdi/window_dc.h"

bool writePng(const std::string& path, const LvFramebuffer& frame, std::string& error);
