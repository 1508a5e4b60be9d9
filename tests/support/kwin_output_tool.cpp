// Lists KWin's outputs, and turns one on or off or rescales it while
// clients run, as the display settings would (KDE's output management).
// Usage: kwin_output_tool list | enable NAME | disable NAME | scale NAME S
// "list" prints one line an output: NAME enabled|disabled SCALE WxH X,Y
// (the mode in device pixels, the place in logical ones).
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>

#include "kde-output-device-v2-client.h"
#include "kde-output-management-v2-client.h"

namespace {

// Set by global() during the first roundtrip. It stays null when the compositor does not advertise
// the interface, so main tests it before going further.
kde_output_management_v2* management = nullptr;

struct Device {
    kde_output_device_v2* device = nullptr;
    std::string name;
    bool enabled = false;
    double scale = 1;
    int x = 0, y = 0;
    kde_output_device_mode_v2* current = nullptr;
};
// A list, because each element's address is handed to libwayland as listener data: growing a list
// never moves its elements, while a vector would leave those pointers dangling.
std::list<Device> devices;

struct Mode {
    kde_output_device_mode_v2* mode;
    int width = 0, height = 0;
};
// The modes of all devices together; a device refers to its own through the proxy pointer in
// current. Like devices, this has to keep its elements in place.
std::list<Mode> modes;

// The device's events; only those a listing needs do anything.
void geometry(void* data, kde_output_device_v2*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
              const char*, int32_t) {
    auto* d = static_cast<Device*>(data);
    d->x = x;
    d->y = y;
}
void currentMode(void* data, kde_output_device_v2*, kde_output_device_mode_v2* mode) {
    // Only the pointer is kept here. The size reaches the mode object through modeSize, and main
    // joins the two by comparing pointers.
    static_cast<Device*>(data)->current = mode;
}
void modeSize(void* data, kde_output_device_mode_v2*, int32_t width, int32_t height) {
    auto* m = static_cast<Mode*>(data);
    m->width = width;
    m->height = height;
}
void modeRefresh(void*, kde_output_device_mode_v2*, int32_t) {}
void modePreferred(void*, kde_output_device_mode_v2*) {}
void modeRemoved(void*, kde_output_device_mode_v2*) {}
// The entries are matched to the protocol's events by position. Even ignored events need a
// function, since libwayland aborts on a null entry when its event arrives.
const kde_output_device_mode_v2_listener kModeListener{modeSize, modeRefresh, modePreferred, modeRemoved};
// The event itself creates the mode object. The listener must be attached here, before control
// returns to the dispatcher: the size event follows, and events for an object without a listener
// are dropped.
void mode(void*, kde_output_device_v2*, kde_output_device_mode_v2* mode) {
    Mode& m = modes.emplace_back();
    m.mode = mode;
    kde_output_device_mode_v2_add_listener(mode, &kModeListener, &m);
}
void done(void*, kde_output_device_v2*) {}
void scale(void* data, kde_output_device_v2*, wl_fixed_t factor) {
    // The factor is 24.8 fixed point: 384 arrives for a scale of 1.5, as 384 / 256 = 1.5.
    static_cast<Device*>(data)->scale = wl_fixed_to_double(factor);
}
void edid(void*, kde_output_device_v2*, const char*) {}
void enabled(void* data, kde_output_device_v2*, int32_t on) { static_cast<Device*>(data)->enabled = on != 0; }
void uuid(void*, kde_output_device_v2*, const char*) {}
void serialNumber(void*, kde_output_device_v2*, const char*) {}
void eisaId(void*, kde_output_device_v2*, const char*) {}
void capabilities(void*, kde_output_device_v2*, uint32_t) {}
void overscan(void*, kde_output_device_v2*, uint32_t) {}
void vrrPolicy(void*, kde_output_device_v2*, uint32_t) {}
void rgbRange(void*, kde_output_device_v2*, uint32_t) {}
void name(void* data, kde_output_device_v2*, const char* text) { static_cast<Device*>(data)->name = text; }
// Also positional, in the order of the protocol's events up to version 2. Binding at version 2
// keeps the compositor from sending later events that have no entry here.
const kde_output_device_v2_listener kDeviceListener{geometry, currentMode, mode,       done,      scale,
                                                    edid,     enabled,     uuid,       serialNumber, eisaId,
                                                    capabilities, overscan, vrrPolicy, rgbRange, name};

void global(void*, wl_registry* registry, uint32_t id, const char* interface, uint32_t version) {
    if (std::strcmp(interface, kde_output_management_v2_interface.name) == 0) {
        management = static_cast<kde_output_management_v2*>(
            wl_registry_bind(registry, id, &kde_output_management_v2_interface, 2));
    } else if (std::strcmp(interface, kde_output_device_v2_interface.name) == 0 && version >= 2) {
        // One element for each advertised device. Devices offered below version 2 never get here,
        // because binding above the advertised version is a protocol error that ends the
        // connection.
        Device& d = devices.emplace_back();
        d.device = static_cast<kde_output_device_v2*>(wl_registry_bind(registry, id, &kde_output_device_v2_interface, 2));
        kde_output_device_v2_add_listener(d.device, &kDeviceListener, &d);
    }
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{global, globalRemove};

int outcome = -1;  // 0 applied, 1 failed, -1 no answer yet
void applied(void*, kde_output_configuration_v2*) { outcome = 0; }
void failed(void*, kde_output_configuration_v2*) { outcome = 1; }
const kde_output_configuration_v2_listener kConfigurationListener{applied, failed};

int usage() {
    std::fputs("usage: kwin_output_tool list | enable NAME | disable NAME | scale NAME S\n", stderr);
    // Status 2 sets a wrong command line apart from status 1, which main returns when the
    // compositor is absent or does not do what was asked.
    return 2;
}

}  // namespace

// The compositor's output devices announce modes as new objects this short
// run never frees; a sanitizer build would count them as leaks of the tool.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("kwin_output_tool: no compositor\n", stderr);
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    // When this returns, global() has run for the interfaces advertised at connection. The binds
    // it sent are answered only after that, hence the second roundtrip.
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);  // the devices' own events
    if (!management) {
        std::fputs("kwin_output_tool: the compositor offers no output management\n", stderr);
        return 1;
    }
    if (command == "list" && argc == 2) {
        for (const Device& d : devices) {
            // The size stays 0x0 when no mode matches, as for a device that never announced a
            // current one.
            int width = 0, height = 0;
            for (const Mode& m : modes)
                if (m.mode == d.current) width = m.width, height = m.height;
            std::printf("%s %s %g %dx%d %d,%d\n", d.name.c_str(), d.enabled ? "enabled" : "disabled", d.scale, width,
                        height, d.x, d.y);
        }
        return 0;
    }
    // The scale command needs exactly four arguments and the others exactly three: "scale NAME"
    // gives true != false and ends in usage, while "scale NAME 1.5" gives true != true and passes.
    // An unknown word with a name passes too, and is turned away by the last else below.
    if (argc < 3 || (command == "scale") != (argc == 4) || (command != "scale" && argc != 3)) return usage();
    Device* target = nullptr;
    for (Device& d : devices)
        if (d.name == argv[2]) target = &d;
    if (!target) {
        std::fprintf(stderr, "kwin_output_tool: no output '%s'\n", argv[2]);
        return 1;
    }
    // The configuration only collects changes; nothing takes effect before apply. Its listener is
    // set first so that the answer finds a handler.
    kde_output_configuration_v2* configuration = kde_output_management_v2_create_configuration(management);
    kde_output_configuration_v2_add_listener(configuration, &kConfigurationListener, nullptr);
    // The scale travels in steps of 1/256, so 1.25 is sent as 320.
    if (command == "enable" || command == "disable")
        kde_output_configuration_v2_enable(configuration, target->device, command == "enable");
    else if (command == "scale")
        kde_output_configuration_v2_scale(configuration, target->device, wl_fixed_from_double(std::atof(argv[3])));
    else
        return usage();
    kde_output_configuration_v2_apply(configuration);
    // Dispatch blocks until events come and runs applied() or failed() from here. If the
    // connection breaks it returns -1, outcome stays -1, and the run is reported as not applied.
    while (outcome < 0 && wl_display_dispatch(display) != -1) {
    }
    if (outcome != 0) std::fprintf(stderr, "kwin_output_tool: KWin did not apply '%s'\n", command.c_str());
    kde_output_configuration_v2_destroy(configuration);
    // Sends the destroy request and waits until the compositor has handled it, before the
    // connection closes.
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return outcome == 0 ? 0 : 1;
}
