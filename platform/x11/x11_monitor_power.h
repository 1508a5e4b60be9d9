// Whether the X server's monitors are lit, as its DPMS extension says: a
// window on monitors that are off need not be drawn.
#pragma once

#include <X11/Xlib.h>

enum class LvX11MonitorPower {
    Unknown,  // no DPMS: the monitors are taken as lit
    On,
    Off,      // standby, suspend or off
};

// What a DPMS state means: off only at a level other than on while DPMS is
// enabled (a disabled DPMS reports the last level it set).
LvX11MonitorPower lvX11PowerOfLevel(bool enabled, unsigned level);

// One round trip; Unknown when the server has no DPMS or does not answer.
LvX11MonitorPower lvX11ReadMonitorPower(Display* display);

// Replaces the reading, for tests: servers without DPMS are common (null
// restores the real one).
void lvX11SetMonitorPowerReader(LvX11MonitorPower (*reader)(Display* display));
