// The seat: pointer and keyboard events as window messages.
#pragma once

#include <cstdint>

#include "platform/wayland/wl_state.h"

// Binds the seat and follows its pointer and keyboard as they come and go.
void lvWlBindSeat(LvWlState& state, std::uint32_t name, std::uint32_t version);
// Releases the seat, its devices and the key map.
void lvWlReleaseSeat(LvWlState& state);
