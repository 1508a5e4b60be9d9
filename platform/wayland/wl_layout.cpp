/*
 * Works out where the window's views lie and tells the window when that changes. lvWlApplyLayout
 * makes missing output views, then takes the changed flags that the outputs and views gather; if
 * one was set, it asks lvWlPlacementOf for logical rectangles and scales and has lvWlDeviceLayout
 * turn them into areas in the window. Views that differ are marked stale, then the picture, the
 * monitors, the window size and the pointer origin follow in that order.
 */
#include "platform/wayland/wl_layout.h"

#include <algorithm>
#include <cstdio>

namespace {

bool viewUsable(const LvWlView& view) { return view.surface && !view.closed; }

LvWlRect allOutputs(const LvWlOutputs& outputs) {
    LvWlRect all;
    for (const LvWlOutput& output : outputs.slots)
        if (lvWlOutputReady(output)) all = lvWlUnite(all, lvWlLogicalRect(output));
    return all;
}

// While locking, each output's view is its lock surface; once unlocked, none.
void makeOutputViews(LvWlWindow& window) {
    if (window.locking && !window.lock.object) return;
    for (int slot = 0; slot < kLvWlMaxOutputs; ++slot) {
        LvWlView& view = window.views[slot];
        // An output not ready yet is passed over and can get its view on a later call, as this
        // runs before the changed flags are tested.
        if (view.surface || !lvWlOutputReady(window.outputs.slots[slot])) continue;
        if (!lvWlMakeOutputView(view, window.globals, window.outputs, slot, window.lock.object))
            std::fputs("lumivex: cannot make a Wayland surface for an output\n", stderr);
    }
}

bool anythingChanged(LvWlWindow& window) {
    bool changed = window.outputs.changed;
    window.outputs.changed = false;
    for (LvWlView& view : window.views) {
        // No early exit: the flags are taken as well as read, and one left set would cause a
        // needless second layout.
        changed = changed || view.changed;
        view.changed = false;
    }
    return changed;
}

}  // namespace

LvWlPlacement lvWlPlacementOf(const LvWlWindow& window, int index) {
    const LvWlView& view = window.views[index];
    LvWlPlacement placement;
    if (!viewUsable(view)) return placement;
    // Scales are in 120ths, so 180 is 1.5. A fractional scale needs the viewporter, as a surface's
    // buffer scale can only be whole.
    const bool fractional = window.globals.viewporter && view.preferred_scale120 > 0;
    if (index == kLvWlWindowView) {
        // The window's own view may straddle outputs. Bit n of entered stands for slot n, and the
        // largest scale among those entered wins, never less than 1.
        int scale = 1;
        for (int slot = 0; slot < kLvWlMaxOutputs; ++slot)
            if (window.outputs.slots[slot].output && (view.entered >> slot) & 1u)
                scale = std::max(scale, window.outputs.slots[slot].scale);
        // Until the compositor asks for a size, the view keeps the one it has.
        const int width = view.asked_width > 0 ? view.asked_width : view.logical_width;
        const int height = view.asked_height > 0 ? view.asked_height : view.logical_height;
        placement.logical = LvWlRect{0, 0, width, height};
        placement.scale120 = fractional ? view.preferred_scale120 : scale * 120;
        return placement;
    }
    const LvWlOutput& output = window.outputs.slots[index];
    if (!lvWlOutputReady(output)) return placement;
    const LvWlRect own = lvWlLogicalRect(output);
    LvWlRect rect = own;
    if (view.asked_width > 0 && view.asked_height > 0 &&
        (view.asked_width != own.width() || view.asked_height != own.height())) {
        // A full-screen surface as large as all outputs together lies over
        // them all; any other size starts at its output's corner.
        const LvWlRect all = allOutputs(window.outputs);
        // Two outputs of 1920 by 1080 side by side unite to 3840 by 1080; a surface asked to be
        // that size takes in both.
        if (view.asked_width == all.width() && view.asked_height == all.height())
            rect = all;
        else
            rect = LvWlRect{own.left, own.top, own.left + view.asked_width, own.top + view.asked_height};
    }
    placement.logical = rect;
    placement.scale120 = fractional ? view.preferred_scale120 : std::max(output.scale, 1) * 120;
    return placement;
}

bool lvWlApplyLayout(LvWlWindow& window) {
    if (window.mode == LvWindowMode::FullScreen) makeOutputViews(window);
    if (!anythingChanged(window)) return true;
    LvWlPlacement placements[kLvWlViews];
    LvWlRect areas[kLvWlViews];
    for (int i = 0; i < kLvWlViews; ++i) placements[i] = lvWlPlacementOf(window, i);
    int width = 0, height = 0;
    lvWlDeviceLayout(placements, kLvWlViews, areas, &width, &height);
    // No output at all for now: the window waits as it is.
    if (width < 1 || height < 1) return true;
    bool moved = false;
    for (int i = 0; i < kLvWlViews; ++i) {
        LvWlView& view = window.views[i];
        const int logical_width = placements[i].logical.width(), logical_height = placements[i].logical.height();
        if (view.area == areas[i] && view.scale120 == placements[i].scale120 && view.logical_width == logical_width &&
            view.logical_height == logical_height)
            continue;
        moved = true;
        view.area = areas[i];
        view.scale120 = placements[i].scale120;
        view.logical_width = logical_width;
        view.logical_height = logical_height;
        view.stale = true;
        view.changed_part = view.area;
    }
    const bool resized = width != window.width || height != window.height;
    if (!moved && !resized) return true;
    window.width = width;
    window.height = height;
    LvFramebuffer unused{};
    LvFramebuffer* frame = window.window ? lvWindowFramebuffer(window.window) : &unused;
    // The picture is fitted to the new size first, so the messages below find a framebuffer that
    // matches it. Before there is a window, the result goes into a throwaway.
    lvWlResizePicture(window.picture, width, height, *frame);
    if (!window.window) return true;
    RECT monitors[kLvMaxMonitors];
    lvSetWindowMonitors(window.window, monitors, lvWlMonitors(window, monitors, kLvMaxMonitors));
    if (resized) lvSetWindowSize(window.window, width, height);
    if (window.mode == LvWindowMode::FullScreen)
        lvWlSend(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(width, height));
    // Where the pointer rests moved with its view.
    lvWlPlacePointerOrigin(window.input);
    // Handling the display change may have ended the window, so it is asked again.
    if (lvIsWindowAlive(window.window)) InvalidateRect(window.window, nullptr, FALSE);
    return true;
}
