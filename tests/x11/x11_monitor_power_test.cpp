// The X11 back end draws nothing while the monitors are off, keeps ticking,
// and draws again, on a cleared window, once they are lit. Xvfb has no DPMS:
// the power reading is replaced, the pictures are the server's.
// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/dpmsconst.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/screensaver.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_monitor_power.h"
#include "tests/support/x_session.h"

namespace {

// Checks the reading of DPMS levels by a table, then runs the back end's message loop against a
// faked power reading. A timer counts ticks; at given ticks scriptedProc switches the fake,
// records a Look or quits, and then asks for a repaint. Each paint writes its number into the
// square's red, so a screenshot tells which paint it shows. The window procedure reaches the
// script and counters through globals, which the fixture sets before each run.
TEST(X11MonitorPower, OffOnlyAtALowerLevelWhileEnabled) {
    struct Case {
        bool enabled;
        unsigned level;
        LvX11MonitorPower power;
    };
    const Case cases[] = {
        {true, DPMSModeOn, LvX11MonitorPower::On},       {true, DPMSModeStandby, LvX11MonitorPower::Off},
        {true, DPMSModeSuspend, LvX11MonitorPower::Off}, {true, DPMSModeOff, LvX11MonitorPower::Off},
        {false, DPMSModeOff, LvX11MonitorPower::On},     {false, DPMSModeOn, LvX11MonitorPower::On},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lvX11PowerOfLevel(c.enabled, c.level), c.power) << c.enabled << " " << c.level;
}

// Wide enough for the longest script: at tick 80 the square would start at 2 * 80 = 160 and end
// before 180.
constexpr int kWidth = 240, kHeight = 40;
// A square with a black margin, moved two pixels a tick as the saver moves
// its picture: the margin wipes its trail.
constexpr int kSquare = 20, kMargin = 2;

bool monitors_lit = true;
LvX11MonitorPower fakePower(Display*) { return monitors_lit ? LvX11MonitorPower::On : LvX11MonitorPower::Off; }

// What the script does at a tick.
struct Step {
    // Compared for equality with the tick count. Steps of the same tick are done in the order they
    // are listed.
    int tick;
    enum { Darken, Light, Look, Quit } what;
};

struct Look {
    int tick;
    int paints;
    bool shown;
    Screenshot shot;
};

XSession* session = nullptr;
const Step* script = nullptr;
int script_length = 0;
std::vector<Look> looks;
int ticks = 0;
int paints = 0;
HDC square_dc = nullptr;
std::uint8_t* square_bits = nullptr;

// The square's colour tells which paint drew it.
void fillSquare(int paint) {
    // DIB rows are padded to four bytes; here 3 * 20 = 60 needs no padding.
    const int stride = (3 * kSquare + 3) / 4 * 4;
    for (int y = 0; y < kSquare; ++y)
        for (int x = 0; x < kSquare; ++x) {
            const bool inside = x >= kMargin && x < kSquare - kMargin && y >= kMargin && y < kSquare - kMargin;
            std::uint8_t* p = square_bits + y * stride + 3 * x;
            p[0] = inside ? 0x40 : 0;
            p[1] = inside ? 0xC0 : 0;
            // Red is the third byte of a 24-bit DIB pixel. Paint numbers up to 255 come back
            // unchanged.
            p[2] = inside ? static_cast<std::uint8_t>(paint) : 0;
        }
}

LRESULT WINAPI scriptedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        SetTimer(window, 1, 50, nullptr);
        break;
    case WM_TIMER:
        ++ticks;
        // The steps come before this tick's repaint, so a Look sees what earlier ticks painted,
        // and its paint count belongs to that picture.
        for (int i = 0; i < script_length; ++i) {
            if (script[i].tick != ticks) continue;
            switch (script[i].what) {
            case Step::Darken:
                monitors_lit = false;
                break;
            case Step::Light:
                monitors_lit = true;
                break;
            case Step::Look:
                looks.push_back(Look{ticks, paints, lvIsWindowShown(window), session->shot()});
                break;
            case Step::Quit:
                PostQuitMessage(0);
                break;
            }
        }
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        break;
    case WM_PAINT: {
        fillSquare(++paints);
        HDC dc = GetDC(window);
        // The place follows ticks, not paints, so the square moves on while nothing is painted. At
        // tick 10 its colour fills columns 22 to 37; at tick 11 the black margin covers 22 and 23.
        BitBlt(dc, 2 * ticks, 10, kSquare, kSquare, square_dc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
        ValidateRect(window, nullptr);
        return 0;
    }
    default:
        break;
    }
    return DefScreenSaverProc(window, message, wParam, lParam);
}

// The checks in the script come well over a second (the back end's period
// of asking) after each change, counted in ticks, which never come early.
class MonitorPowerRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves SetUp here with square_dc still null, but TearDown runs all the same,
        // hence its check.
        if (!x.ok()) GTEST_SKIP() << x.why();
        x.paintRoot(0);
        setenv("DISPLAY", x.name().c_str(), 1);
        lvX11SetMonitorPowerReader(fakePower);
        session = &x;
        lvClearQuit();
        looks.clear();
        ticks = paints = 0;
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = kSquare;
        // Negative height makes the rows run from the top down, as fillSquare addresses them.
        info.bmiHeader.biHeight = -kSquare;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* memory = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        square_bits = static_cast<std::uint8_t*>(memory);
        square_dc = CreateCompatibleDC(nullptr);
        old = SelectObject(square_dc, bitmap);
    }
    void TearDown() override {
        lvX11SetMonitorPowerReader(nullptr);
        monitors_lit = true;
        if (square_dc) {
            // The bitmap must be out of the DC before it is deleted.
            SelectObject(square_dc, old);
            DeleteDC(square_dc);
            DeleteObject(bitmap);
            square_dc = nullptr;
        }
        session = nullptr;
    }

    void run(const std::vector<Step>& steps) {
        script = steps.data();
        script_length = static_cast<int>(steps.size());
        LvDisplayTarget target;
        target.width = kWidth;
        target.height = kHeight;
        int status = 0;
        HWND window = lvX11CreateWindow(scriptedProc, target, &status);
        // A failed assertion leaves only run(), not the test that called it; the tests' check of
        // looks.size() then stops them before they index it.
        ASSERT_NE(window, nullptr) << status;
        EXPECT_EQ(lvRunMessageLoop(window), 0);
        lvReleaseWindow(window);
    }

    static Box squareIn(const Look& look) { return boxOfDifferent(look.shot, 0, 0, 0, kWidth, kHeight); }
    // The red of the square's middle.
    static int paintShown(const Look& look, const Box& square) {
        // The box holds only the coloured part, as the margin is black like the background: 20 / 2
        // - 2 = 8 columns in is the middle of its 16. Row 20 is the middle of a square drawn at
        // row 10.
        return static_cast<int>(look.shot.at(square.left + kSquare / 2 - kMargin, 20) >> 16);
    }

    XSession x{kWidth, kHeight};
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

TEST_F(MonitorPowerRun, NothingIsPaintedWhileOffAndTheWindowIsClearedWhenLit) {
    // At tick 50 the Look must stand before the Light, so that it still records the dark state.
    // From tick 5 to 30 are 25 ticks of 50 ms, 1250 ms in all.
    run({{5, Step::Darken}, {30, Step::Look}, {50, Step::Look}, {50, Step::Light}, {80, Step::Look},
         {80, Step::Quit}});
    ASSERT_EQ(looks.size(), 3u);
    const Look& dark = looks[0];
    const Look& still_dark = looks[1];
    const Look& lit = looks[2];

    EXPECT_FALSE(dark.shown);
    EXPECT_FALSE(still_dark.shown);
    EXPECT_EQ(still_dark.paints, dark.paints) << "painted while the monitors were off";
    EXPECT_TRUE(still_dark.shot.pixels == dark.shot.pixels) << "the screen changed while the monitors were off";
    const Box frozen = squareIn(dark);
    ASSERT_FALSE(frozen.empty()) << "nothing was drawn before the monitors went off";
    EXPECT_EQ(paintShown(dark, frozen), dark.paints);

    // Ticking went on meanwhile: lit again, the square is far on, alone.
    EXPECT_TRUE(lit.shown);
    EXPECT_GT(lit.paints, still_dark.paints);
    const Box moved = squareIn(lit);
    ASSERT_FALSE(moved.empty());
    // A square frozen by tick 29 ends at column 75 at the latest; one painted at tick 79 starts at
    // 160.
    EXPECT_GT(moved.left, frozen.right) << "the square did not move on while the monitors were off";
    // 20 - 2 * 2 = 16. A leftover of the frozen square would stretch the box across both.
    EXPECT_EQ(moved.width(), kSquare - 2 * kMargin) << "what was drawn before the monitors went off is left";
    EXPECT_GT(paintShown(lit, moved), still_dark.paints);
}

TEST_F(MonitorPowerRun, AWindowMadeWhileOffIsPaintedOnlyOnceLit) {
    // Set after SetUp and before run() makes the window, so the very first reading must already
    // hold back painting.
    monitors_lit = false;
    run({{25, Step::Look}, {25, Step::Light}, {55, Step::Look}, {55, Step::Quit}});
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_FALSE(looks[0].shown);
    EXPECT_EQ(looks[0].paints, 0);
    EXPECT_TRUE(squareIn(looks[0]).empty());
    EXPECT_TRUE(looks[1].shown);
    EXPECT_GT(looks[1].paints, 0);
    EXPECT_FALSE(squareIn(looks[1]).empty());
}

}  // namespace
