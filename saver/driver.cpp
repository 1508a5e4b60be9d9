// The saver window's message handler and the module state it drives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cmath>

#include "dots/shapes.h"
#include "platform/screensaver.h"
#include "saver/clock.h"
#include "saver/invariant.h"
#include "saver/random.h"
#include "saver/saver.h"
#include "saver/settings.h"
#include "saver/shown_area.h"

// Built in this order at process start; they live until the process ends.
Surface pictureSurface;
Matrix4x4 viewMatrix;
Matrix4x4 rotationMatrix;
Morph transition;
Dots startDots(10000);
Dots displayedDots(10000);
Dots destDots(10000);

namespace {

// The driver's values at process start, which resetSaverState puts back.
struct StartValues {
    std::int32_t window_width = 0;
    std::int32_t window_height = 0;
    std::int32_t image_side = 0;
    std::int32_t picture_x = 0;
    std::int32_t picture_y = 0;
    std::int32_t velocity_x = 3;
    std::int32_t velocity_y = 5;
    double phase = 0.0;
    double phase_step = 0.01;
    bool transition_running = false;
    UINT_PTR timer_id = 0;
};
constexpr StartValues kStart;

}  // namespace

std::int32_t windowWidth = kStart.window_width;
std::int32_t windowHeight = kStart.window_height;
std::int32_t imageSide = kStart.image_side;
std::int32_t pictureX = kStart.picture_x;
std::int32_t pictureY = kStart.picture_y;
std::int32_t velocityX = kStart.velocity_x;
std::int32_t velocityY = kStart.velocity_y;
double phase = kStart.phase;
double phaseStep = kStart.phase_step;
bool transitionRunning = kStart.transition_running;
UINT_PTR timerId = kStart.timer_id;
ShownArea shownArea;

namespace {

constexpr UINT_PTR kTimerIdentifier = 5;
constexpr UINT kTickMilliseconds = 50;
// 4000 pi: a whole number of periods of all three angle functions.
constexpr double kPhaseWrap = 12566.370614359172;

struct MonitorsSeen {
    POINT origin;
    ShownRect client;
    ShownArea* area;
};

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    auto* seen = reinterpret_cast<MonitorsSeen*>(data);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        // The whole monitor, not its work area: the saver covers task bars.
        ShownRect shown;
        shown.left = std::max<std::int32_t>(info.rcMonitor.left - seen->origin.x, seen->client.left);
        shown.top = std::max<std::int32_t>(info.rcMonitor.top - seen->origin.y, seen->client.top);
        shown.right = std::min<std::int32_t>(info.rcMonitor.right - seen->origin.x, seen->client.right);
        shown.bottom = std::min<std::int32_t>(info.rcMonitor.bottom - seen->origin.y, seen->client.bottom);
        seen->area->add(shown);
    }
    return TRUE;
}

// The parts of the window that monitors show, in window coordinates.
void readShownArea(HWND window)
{
    MonitorsSeen seen{};
    seen.client = ShownRect{0, 0, windowWidth, windowHeight};
    seen.area = &shownArea;
    shownArea.clear();
    if (ClientToScreen(window, &seen.origin)) {
        EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&seen));
    }
    // A window no monitor shows (or that the system cannot place) is
    // treated as one screen of its own.
    if (shownArea.empty()) {
        shownArea.add(seen.client);
    }
}

// The window's rule, unless the picture would then fit no monitor: then
// the same rule on the largest.
std::int32_t pictureSideShown()
{
    const std::int32_t side = pictureSideFor(windowWidth, windowHeight, MaxSize);
    if (shownArea.fitsSomewhere(side)) {
        return side;
    }
    const ShownRect largest = shownArea.largest();
    return pictureSideFor(largest.width(), largest.height(), MaxSize);
}

// Mixes where the window lies on the screen into the generator's state, so
// that windows on different monitors (one process each) differ; a window at
// the screen's origin keeps the state as it is.
std::uint32_t placeMix(HWND window)
{
    POINT origin{0, 0};
    if (!ClientToScreen(window, &origin)) {
        return 0;
    }
    return static_cast<std::uint32_t>(origin.x) * 0x9E3779B1u ^
           static_cast<std::uint32_t>(origin.y) * 0x85EBCA77u;
}

void createWindow(HWND window, const CREATESTRUCTA* create)
{
    windowWidth = create != nullptr ? create->cx : 0;
    windowHeight = create != nullptr ? create->cy : 0;
    loadSettings();
    char note[512];
    if (replaceUnusableSettings(windowWidth, windowHeight, note, sizeof note)) {
        OutputDebugStringA(note);
    }
    const std::uint32_t place = placeMix(window);
    if (place != 0) {
        seedRandom(1u ^ place);
    }
    newCountdown();
    transitionRunning = false;
    loadShape(randomShapeIndex(), displayedDots);
    readShownArea(window);
    imageSide = pictureSideShown();
    if (!pictureSurface.create(imageSide, imageSide, 24)) {
        MessageBoxA(window, "Error creating surface", "Error", MB_OK);
    }
    setupView(imageSide, imageSide);
    shownArea.placeInside(pictureX, pictureY, imageSide);
    timerId = SetTimer(window, kTimerIdentifier, kTickMilliseconds, nullptr);
    // Everything above drew from the generator before the clock seeded it,
    // on purpose.
    seedRandom(static_cast<std::uint32_t>(calendarSeconds()) ^ place);
}

// After a resize, a move or a change of monitors: the bounds, the picture's
// side and its place follow at once. The dots and a running transition live
// in model space and carry on untouched.
void followWindow(HWND window)
{
    RECT client{};
    if (imageSide <= 0 || !GetClientRect(window, &client) || client.right < 1 || client.bottom < 1) {
        return;  // before creation, or minimised
    }
    windowWidth = client.right;
    windowHeight = client.bottom;
    readShownArea(window);
    const std::int32_t old_x = pictureX;
    const std::int32_t old_y = pictureY;
    const std::int32_t old_side = imageSide;
    const std::int32_t side = pictureSideShown();
    // A surface that cannot be made keeps the old one and its side.
    if (side != imageSide && pictureSurface.create(side, side, 24)) {
        imageSide = side;
        setupView(imageSide, imageSide);
    }
    shownArea.placeInside(pictureX, pictureY, imageSide);
    if (pictureX != old_x || pictureY != old_y || imageSide != old_side) {
        // Nothing else would clear the picture left where it was.
        HDC window_dc = GetDC(window);
        PatBlt(window_dc, old_x, old_y, old_side, old_side, BLACKNESS);
        ReleaseDC(window, window_dc);
    }
}

void tick(HWND window)
{
    updateRotation();
    scheduleTransition();
    bouncePicture();
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

void paint(HWND window)
{
    HDC window_dc = GetDC(window);
    HDC picture_dc = pictureSurface.deviceContext();
    PatBlt(picture_dc, 0, 0, imageSide, imageSide, BLACKNESS);
    displayedDots.draw(pictureSurface, viewMatrix, rotationMatrix);
    BitBlt(window_dc, pictureX, pictureY, imageSide, imageSide, picture_dc, 0, 0, SRCCOPY);
    // After the draw: a frame shows the dots as the previous step left them.
    transition.step();
    if (transitionRunning && transition.isDone()) {
        displayedDots.copyFrom(destDots);
        transitionRunning = false;
    }
    ReleaseDC(window, window_dc);
}

void destroyWindow(HWND window)
{
    KillTimer(window, timerId);
    PostQuitMessage(0);
}

}  // namespace

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        createWindow(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
        break;
    case WM_TIMER:
        tick(window);
        break;
    case WM_PAINT:
        paint(window);
        break;
    case WM_DESTROY:
        destroyWindow(window);
        break;
    case WM_SIZE:
    case WM_MOVE:
    case WM_DISPLAYCHANGE:
        followWindow(window);
        break;
    default:
        break;
    }
    return DefScreenSaverProc(window, message, wParam, lParam);
}

void updateRotation()
{
    const double t = phase;
    const double ax = (std::sin(t) + 1.0) * 180.0;
    const double ay = (std::sin(1.45 * t) + 1.0) * 180.0;
    const double az = (std::cos(2.225 * t) + 1.0) * 180.0;
    phase = phase + phaseStep;
    if (!(phase < kPhaseWrap)) {
        phase = phase - kPhaseWrap;
    }
    rotationMatrix.setIdentity();
    rotationMatrix.rotate(ax, ay, az);
}

void scheduleTransition()
{
    if (!transitionRunning && DelayCount >= 0) {
        DelayCount = DelayCount - 1;
        return;
    }
    if (transitionRunning) {
        return;
    }
    newCountdown();
    startDots.copyFrom(displayedDots);
    loadShape(randomShapeIndex(), destDots);
    transition.start(&startDots, &destDots, &displayedDots, MorphSteps, 0, MorphDelay);
    transitionRunning = true;
}

void bouncePicture()
{
    if (shownArea.empty()) {
        // No window has said what is shown: all of it.
        ShownArea whole;
        whole.add(ShownRect{0, 0, windowWidth, windowHeight});
        bounceInside(whole, imageSide, pictureX, pictureY, velocityX, velocityY);
        return;
    }
    bounceInside(shownArea, imageSide, pictureX, pictureY, velocityX, velocityY);
}

void newCountdown()
{
    DelayCount = randomInRange(DelayMin, DelayMax);
}

void setupView(std::int32_t width, std::int32_t height)
{
    // The report is the saver's own text, the same on every platform, whatever
    // this code calls the picture's sides.
    if (!checkInvariant(width > 0 && height > 0, "Saver", "(x>0) && (y>0)")) {
        return;
    }
    // The picture is square: the width stands for both.
    const double quarter = static_cast<double>(width / 4);
    const double half = static_cast<double>(width / 2);
    viewMatrix.setIdentity();
    viewMatrix.setScale(quarter, quarter, quarter);
    viewMatrix.translate(half, half, 0.0);
}

std::int32_t randomInRange(std::int32_t min_num, std::int32_t max_num)
{
    if (!checkInvariant(max_num >= min_num, "Saver", "max_num>=min_num")) {
        return min_num;
    }
    const int r = nextRandom();
    // The difference in double: exact for every pair, no 32-bit overflow.
    const double span = static_cast<double>(max_num) - static_cast<double>(min_num);
    return static_cast<std::int32_t>(r / 32767.0 * span + min_num);
}

std::int32_t randomShapeIndex()
{
    const int r = nextRandom();
    return static_cast<std::int32_t>(r / 32767.0 * 20 + 0.5);
}

std::int32_t pictureSideFor(std::int32_t width, std::int32_t height, std::int32_t max_size)
{
    std::int32_t side = width / 4;
    if (height / 4 < side) {
        side = height / 4;
    }
    if (max_size < side) {
        side = max_size;
    }
    return side < 1 ? 1 : side;
}

void resetSaverState()
{
    startDots.clear();
    displayedDots.clear();
    destDots.clear();
    // Abandons a running transition, however long: an empty one ends at its
    // first step.
    transition.start(&startDots, &destDots, &displayedDots, 1, 0, 0);
    transition.step();
    viewMatrix.setIdentity();
    rotationMatrix.setIdentity();
    windowWidth = kStart.window_width;
    windowHeight = kStart.window_height;
    imageSide = kStart.image_side;
    pictureX = kStart.picture_x;
    pictureY = kStart.picture_y;
    velocityX = kStart.velocity_x;
    velocityY = kStart.velocity_y;
    phase = kStart.phase;
    phaseStep = kStart.phase_step;
    transitionRunning = kStart.transition_running;
    timerId = kStart.timer_id;
    shownArea.clear();
    resetSettings();
    seedRandom(1);
}
