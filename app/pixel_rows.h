// Framebuffer pixels (blue, green, red[, X]) as tightly packed red, green, blue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/winapi/gdi/window_dc.h"

bool isUsableFramebuffer(const LvFramebuffer& frame);

// Null with a message for an unusable framebuffer or a failed allocation.
std::unique_ptr<std::uint8_t[]> framebufferToRgb(const LvFramebuffer& frame, std::string& error);
