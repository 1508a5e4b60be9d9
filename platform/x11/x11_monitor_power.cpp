/*
 * Tells whether the X server's monitors are lit by calling through a replaceable pointer, which
 * starts at the real DPMS query and returns to it on null, and which gives Unknown when the
 * extension or its state cannot be read.
 */
#include "platform/x11/x11_monitor_power.h"

#include <X11/Xmd.h>
#include <X11/extensions/dpms.h>

namespace {

LvX11MonitorPower readDpms(Display* display) {
    int event_base = 0, error_base = 0;
    // Xlib keeps the extension's presence after the first query.
    if (!DPMSQueryExtension(display, &event_base, &error_base)) return LvX11MonitorPower::Unknown;
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    if (!DPMSInfo(display, &level, &enabled)) return LvX11MonitorPower::Unknown;
    return lvX11PowerOfLevel(enabled, level);
}

LvX11MonitorPower (*power_reader)(Display*) = readDpms;

}  // namespace

LvX11MonitorPower lvX11PowerOfLevel(bool enabled, unsigned level) {
    // A level of suspend gives Off while DPMS is enabled, but On once it is disabled.
    return enabled && level != DPMSModeOn ? LvX11MonitorPower::Off : LvX11MonitorPower::On;
}

LvX11MonitorPower lvX11ReadMonitorPower(Display* display) { return power_reader(display); }

void lvX11SetMonitorPowerReader(LvX11MonitorPower (*reader)(Display*)) { power_reader = reader ? reader : readDpms; }
