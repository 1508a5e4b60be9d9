// Key symbols (xkbcommon) as the Windows virtual keys the saver knows.
#pragma once

#include <cstdint>

#include "platform/linux/win32_api.h"

// Letters upper case, digits, Escape, Return, space and Tab; 0xFF for any
// other key.
WPARAM lvWlVirtualKey(std::uint32_t keysym);
