// A saver window on the headless back end, with CONTROL.INI in a temporary
// folder and a fixed clock, driven through real messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dots/dots.h"
#include "platform/headless/headless.h"
#include "platform/screensaver.h"
#include "saver/clock.h"
#include "saver/saver.h"
#include "tests/support/temp_folder.h"

// The saver seeds its generator from the clock, so a fixed time makes the draws after window
// creation repeatable.
inline constexpr std::int64_t kFixedClock = 1'700'000'000;

class SaverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSaverState();
        lvClearQuit();
        setCalendarOverride(kFixedClock);
    }
    // The window goes first, so that it is no longer there when the state it works on is reset.
    void TearDown() override
    {
        closeWindow();
        clearCalendarOverride();
        resetSaverState();
    }

    // Call this before openWindow, since the settings take effect when the window is created. The
    // section header is added here, so lines holds only key=value lines.
    void writeSettings(const std::string& lines)
    {
        writeText(config.iniPath(), "[Screen Saver.Lumivex]\n" + lines);
    }

    // Replaces the stored handle without releasing an earlier window; call closeWindow between two
    // openings.
    HWND openWindow(int width, int height, WNDPROC proc = ScreenSaverProc)
    {
        window = lvHeadlessCreateWindow(proc, width, height);
        return window;
    }

    // TearDown runs this again after a test that closed its own window, so lvReleaseWindow is also
    // called with nullptr. Clearing the quit state keeps it from reaching the next window.
    void closeWindow()
    {
        lvReleaseWindow(window);
        window = nullptr;
        lvClearQuit();
    }

    // Returns false (and the test fails) when the window went away.
    bool tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            if (!lvTickNow(window)) {
                ADD_FAILURE() << "the window closed on tick " << i + 1;
                return false;
            }
        }
        return true;
    }

    ConfigFolder config;
    HWND window = nullptr;
};

// Same size, and every dot identical to the bit.
inline ::testing::AssertionResult sameDots(const Dots& a, const Dots& b)
{
    // Checked first because the loop indexes both sets by the size of a.
    if (a.size() != b.size()) {
        return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
    }
    for (std::int32_t i = 0; i < a.size(); ++i) {
        const Vector4 p = a.getPosition(i);
        const Vector4 q = b.getPosition(i);
        std::uint8_t ar, ag, ab, br, bg, bb;
        a.getColour(i, ar, ag, ab);
        b.getColour(i, br, bg, bb);
        if (p.x != q.x || p.y != q.y || p.z != q.z || p.w != q.w || ar != br || ag != bg ||
            ab != bb || a.isActive(i) != b.isActive(i)) {
            return ::testing::AssertionFailure() << "dot " << i << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}
