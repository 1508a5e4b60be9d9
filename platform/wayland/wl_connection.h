// The Wayland connection of the window: connecting (or taking the one the
// availability probe made), the registry's globals and outputs.
#pragma once

#include "platform/wayland/wl_window.h"

// Connects, binds the globals and hears what the outputs say of
// themselves; false after a message.
bool lvWlConnect(LvWlWindow& window);
// One round trip; false after the connection is lost (with its message).
bool lvWlRoundtrip(LvWlWindow& window);
