// The Wayland back end's arithmetic, without a compositor: where surfaces
// lie in the window at their own scales, the boxes a scale shows exactly,
// the store that keeps only what is lit, and whether anybody looks.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include <wayland-client-protocol.h>

#include <memory>

#include "platform/wayland/wl_geometry.h"
#include "platform/wayland/wl_layout.h"
#include "platform/wayland/wl_outputs.h"
#include "platform/wayland/wl_picture.h"
#include "platform/wayland/wl_present.h"

namespace {

struct LayoutCase {
    const char* name;
    std::vector<LvWlPlacement> placements;
    int width, height;
    std::vector<LvWlRect> areas;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class WaylandLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WaylandLayout, PlacesEachSurfaceInItsOwnDevicePixels) {
    const LayoutCase& c = GetParam();
    std::vector<LvWlRect> areas(c.placements.size());
    int width = -1, height = -1;
    lvWlDeviceLayout(c.placements.data(), static_cast<int>(c.placements.size()), areas.data(), &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    for (std::size_t i = 0; i < c.areas.size(); ++i) {
        EXPECT_EQ(areas[i].left, c.areas[i].left) << "surface " << i;
        EXPECT_EQ(areas[i].top, c.areas[i].top) << "surface " << i;
        EXPECT_EQ(areas[i].right, c.areas[i].right) << "surface " << i;
        EXPECT_EQ(areas[i].bottom, c.areas[i].bottom) << "surface " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lumivex, WaylandLayout,
    ::testing::Values(
        LayoutCase{"SideBySide", {{{0, 0, 400, 300}, 120}, {{400, 60, 640, 240}, 120}}, 640, 300,
                   {{0, 0, 400, 300}, {400, 60, 640, 240}}},
        // The window starts at the leftmost output, wherever the compositor puts it.
        LayoutCase{"LeftOfTheOrigin", {{{0, 0, 1920, 1080}, 120}, {{-1280, 100, 0, 1124}, 120}}, 3200, 1124,
                   {{1280, 0, 3200, 1080}, {0, 100, 1280, 1124}}},
        LayoutCase{"ScaleTwo", {{{0, 0, 320, 240}, 240}}, 640, 480, {{0, 0, 640, 480}}},
        LayoutCase{"ScaleOneAndAHalf", {{{0, 0, 1280, 720}, 180}}, 1920, 1080, {{0, 0, 1920, 1080}}},
        // At one scale the shared edge rounds alike on both sides: no gap, no overlap.
        LayoutCase{"FractionalNeighbours", {{{0, 0, 853, 480}, 180}, {{853, 0, 1706, 480}, 180}}, 2559, 720,
                   {{0, 0, 1280, 720}, {1280, 0, 2559, 720}}},
        // A laptop at scale 2 beside a monitor at 1: each keeps its device
        // pixels, the monitor starts where the laptop ends, and the part of
        // its column below it is shown by nobody.
        LayoutCase{"MixedScales", {{{0, 0, 1920, 1080}, 240}, {{1920, 0, 3840, 1080}, 120}}, 5760, 2160,
                   {{0, 0, 3840, 2160}, {3840, 0, 5760, 1080}}},
        LayoutCase{"MixedStacked", {{{0, 0, 1280, 720}, 180}, {{0, 720, 1920, 1800}, 120}}, 2560, 2160,
                   {{0, 0, 1920, 1080}, {0, 1080, 1920, 2160}}},
        LayoutCase{"NothingPlaced", {{{0, 0, 0, 0}, 120}}, 0, 0, {{0, 0, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct AlignCase {
    const char* name;
    LvWlRect box, area;
    int scale120;
    LvWlRect aligned;
};

void PrintTo(const AlignCase& c, std::ostream* out) { *out << c.name; }

class WaylandAlign : public ::testing::TestWithParam<AlignCase> {};

// A subsurface sits at whole logical pixels: at 1.5 only every third
// device pixel is one, at 2 every second.
TEST_P(WaylandAlign, BoxesGrowToWholeLogicalPixelsWithinTheArea) {
    const AlignCase& c = GetParam();
    const LvWlRect aligned = lvWlAlignedBox(c.box, c.area, c.scale120);
    EXPECT_EQ(aligned, c.aligned) << aligned.left << "," << aligned.top << "," << aligned.right << ","
                                  << aligned.bottom;
}

INSTANTIATE_TEST_SUITE_P(Lumivex, WaylandAlign,
                         ::testing::Values(AlignCase{"One", {5, 7, 20, 30}, {0, 0, 100, 100}, 120, {5, 7, 20, 30}},
                                           AlignCase{"Two", {5, 7, 20, 30}, {0, 0, 100, 100}, 240, {4, 6, 20, 30}},
                                           AlignCase{"OneAndAHalf", {5, 7, 20, 31}, {0, 0, 100, 100}, 180,
                                                     {3, 6, 21, 33}},
                                           // From the area's corner, and never beyond it.
                                           AlignCase{"OffsetArea", {101, 5, 150, 50}, {100, 0, 149, 50}, 180,
                                                     {100, 3, 149, 50}},
                                           AlignCase{"Outside", {0, 0, 10, 10}, {20, 20, 40, 40}, 120, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaylandScaleFraction, NumeratorAndDenominatorInLowestTerms) {
    EXPECT_EQ(lvWlScaleNumerator(180), 3);
    EXPECT_EQ(lvWlScaleDenominator(180), 2);
    EXPECT_EQ(lvWlScaleNumerator(240), 2);
    EXPECT_EQ(lvWlScaleDenominator(240), 1);
    EXPECT_EQ(lvWlScaleNumerator(150), 5);
    EXPECT_EQ(lvWlScaleDenominator(150), 4);
    EXPECT_EQ(lvWlToLogical(3, 180), 2);
    EXPECT_EQ(lvWlToDevice(853, 180), 1280);
}

// What a blit does: the store is placed over what was lit and what will
// be, the old picture is blackened and the new one written, and the
// device context says what is lit.
struct Store {
    LvWlPicture picture;
    LvFramebuffer frame{};
    Store(int width, int height) { lvWlResizePicture(picture, width, height, frame); }
    ~Store() { lvWlFreePicture(picture); }
    void paint(const LvWlRect& area, std::uint32_t colour) {
        const LvWlRect changed = lvWlUnite(picture.lit, area);
        ASSERT_TRUE(lvWlPlacePicture(picture, changed, frame));
        for (int y = changed.top; y < changed.bottom; ++y)
            for (int x = changed.left; x < changed.right; ++x) {
                const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                const std::uint32_t pixel = inside ? colour : 0;
                ASSERT_GE(x, frame.left);
                ASSERT_LT(x, frame.left + frame.width);
                ASSERT_GE(y, frame.top);
                ASSERT_LT(y, frame.top + frame.height);
                std::memcpy(frame.pixels + (y - frame.top) * frame.stride + (x - frame.left) * 4, &pixel, 4);
            }
        lvWlSetPictureLit(picture, area);
    }
    std::uint32_t at(int x, int y) const {
        std::uint32_t pixel = 0xDEADBEEF;
        lvWlCopyPicture(picture, LvWlRect{x, y, x + 1, y + 1}, reinterpret_cast<std::uint8_t*>(&pixel), 4);
        return pixel;
    }
};

TEST(WaylandPicture, KeepsWhatIsLitAsTheStoreFollowsThePicture) {
    Store store(4000, 2000);
    store.paint({10, 10, 40, 40}, 0x112233);
    // A large blit beside it: the lit pixels stay where they are.
    ASSERT_TRUE(lvWlPlacePicture(store.picture, LvWlRect{30, 30, 200, 200}, store.frame));
    EXPECT_EQ(store.at(10, 10), 0x112233u);
    EXPECT_EQ(store.at(39, 39), 0x112233u);
    EXPECT_EQ(store.at(41, 41), 0u);
    EXPECT_EQ(store.at(199, 199), 0u);
    // Step by step across the window, as the picture bounces.
    store.paint({10, 10, 70, 70}, 0x445566);
    for (int step = 0; step < 200; ++step) {
        const int x = 10 + step * 7, y = 10 + step * 3;
        store.paint({x, y, x + 60, y + 60}, 0x445566 + static_cast<std::uint32_t>(step));
        EXPECT_EQ(store.at(x, y), 0x445566u + static_cast<std::uint32_t>(step));
        EXPECT_EQ(store.at(x + 59, y + 59), 0x445566u + static_cast<std::uint32_t>(step));
        if (step > 0) {
            EXPECT_EQ(store.at(x - 1, y), 0u) << "the last picture is left at step " << step;
        }
    }
    // Memory for the picture and some room, not for the window.
    EXPECT_LT(store.picture.bytes, std::size_t{400} * 400 * 4);
}

// One message writes one place and then another far off, before any
// present: what the first write left is still in the store to present.
TEST(WaylandPicture, KeepsWhatIsUnsentAsTheStoreMoves) {
    Store store(4000, 2000);
    const LvWlRect first{10, 10, 40, 40};
    ASSERT_TRUE(lvWlPlacePicture(store.picture, first, store.frame));
    const std::uint32_t grey = 0xC0C0C0;
    for (int y = first.top; y < first.bottom; ++y)
        for (int x = first.left; x < first.right; ++x)
            std::memcpy(store.frame.pixels + (y - store.frame.top) * store.frame.stride + (x - store.frame.left) * 4,
                        &grey, 4);
    const LvWlRect unsent = first;
    ASSERT_TRUE(lvWlPlacePicture(store.picture, LvWlRect{3000, 1500, 3060, 1560}, store.frame, &unsent));
    EXPECT_EQ(store.at(10, 10), grey);
    EXPECT_EQ(store.at(39, 39), grey);
    EXPECT_EQ(store.at(3000, 1500), 0u);
}

TEST(WaylandPicture, ANewSizeForgetsWhatLiesBeyondIt) {
    Store store(800, 600);
    store.paint({700, 500, 760, 560}, 0xABCDEF);
    lvWlResizePicture(store.picture, 400, 300, store.frame);
    EXPECT_TRUE(store.picture.lit.empty());
    store.paint({10, 10, 20, 20}, 0x010203);
    EXPECT_EQ(store.at(15, 15), 0x010203u);
    EXPECT_EQ(store.at(5, 5), 0u);
}

// Stand-ins for objects the layout only tests for presence.
int token;
// Yields a non-null pointer of the requested type, and each type gets the same address, that of
// token. The result may be tested for null but must not be dereferenced, since no object of type T
// lives there.
template <typename T>
T* present() {
    return reinterpret_cast<T*>(&token);
}

// Without xdg-output the mode gives the size, turned as the output is.
TEST(WaylandOutputs, AQuarterTurnMakesALandscapeModeAPortraitOutput) {
    LvWlOutput output;
    output.output = present<wl_output>();
    output.done = true;
    output.mode_width = 640;
    output.mode_height = 480;
    output.scale = 2;
    output.x = 100;
    EXPECT_EQ(lvWlLogicalRect(output), (LvWlRect{100, 0, 420, 240}));
    for (int transform : {WL_OUTPUT_TRANSFORM_90, WL_OUTPUT_TRANSFORM_FLIPPED_270}) {
        output.transform = transform;
        EXPECT_EQ(lvWlLogicalRect(output), (LvWlRect{100, 0, 340, 320})) << "transform " << transform;
    }
}

struct Placed {
    const char* name;
    int asked_width, asked_height;
    int preferred_scale120;
    bool viewporter;
    LvWlRect logical;
    int scale120;
};

void PrintTo(const Placed& c, std::ostream* out) { *out << c.name; }

class WaylandPlacement : public ::testing::TestWithParam<Placed> {};

// Two outputs of 1280x720 side by side; what the second's surface covers.
TEST_P(WaylandPlacement, TheCompositorsConfigureSizeIsHonoured) {
    const Placed& c = GetParam();
    auto window = std::make_unique<LvWlWindow>();
    window->mode = LvWindowMode::FullScreen;
    if (c.viewporter) window->globals.viewporter = present<wp_viewporter>();
    for (int i = 0; i < 2; ++i) {
        LvWlOutput& output = window->outputs.slots[i];
        output.output = present<wl_output>();
        output.done = output.logical_known = true;
        output.logical_x = 1280 * i;
        output.logical_width = 1280;
        output.logical_height = 720;
        window->views[i].surface = present<wl_surface>();
    }
    LvWlView& view = window->views[1];
    view.asked_width = c.asked_width;
    view.asked_height = c.asked_height;
    view.preferred_scale120 = c.preferred_scale120;
    const LvWlPlacement placed = lvWlPlacementOf(*window, 1);
    EXPECT_EQ(placed.logical, c.logical);
    EXPECT_EQ(placed.scale120, c.scale120);
}

INSTANTIATE_TEST_SUITE_P(
    Lumivex, WaylandPlacement,
    ::testing::Values(Placed{"NotYetConfigured", 0, 0, 0, true, {1280, 0, 2560, 720}, 120},
                      Placed{"ItsOutput", 1280, 720, 0, true, {1280, 0, 2560, 720}, 120},
                      // One full-screen toplevel over the whole layout.
                      Placed{"AllOutputs", 2560, 720, 0, true, {0, 0, 2560, 720}, 120},
                      Placed{"Smaller", 1000, 700, 0, true, {1280, 0, 2280, 700}, 120},
                      Placed{"Fractional", 1280, 720, 180, true, {1280, 0, 2560, 720}, 180},
                      Placed{"FractionalUnseen", 1280, 720, 180, false, {1280, 0, 2560, 720}, 120}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Seen { NoSurface, Drawn, Waiting, Asleep, Closed };

struct Looking {
    const char* name;
    LvWlRect lit;
    Seen first, second;
    bool looks;
};

void PrintTo(const Looking& c, std::ostream* out) { *out << c.name; }

class WaylandLooks : public ::testing::TestWithParam<Looking> {};

// Two outputs of 640x480 side by side; a view waits for a frame it asked
// for half a second ago, or three seconds ago (asleep: its monitor off).
TEST_P(WaylandLooks, TheWindowIsShownWhileAnyOutputGetsFrames) {
    const Looking& c = GetParam();
    constexpr std::int64_t kNow = 10'000'000'000;
    auto window = std::make_unique<LvWlWindow>();
    window->picture.lit = c.lit;
    const Seen seen[2] = {c.first, c.second};
    for (int i = 0; i < 2; ++i) {
        LvWlView& view = window->views[i];
        view.area = LvWlRect{640 * i, 0, 640 * (i + 1), 480};
        if (seen[i] == Seen::NoSurface) continue;
        view.surface = present<wl_surface>();
        view.closed = seen[i] == Seen::Closed;
        if (seen[i] == Seen::Waiting || seen[i] == Seen::Asleep) {
            view.frame = present<wl_callback>();
            view.frame_asked_ns = kNow - (seen[i] == Seen::Asleep ? 3'000'000'000 : 500'000'000);
        }
    }
    EXPECT_EQ(lvWlAnyoneLooks(*window, kNow), c.looks);
}

INSTANTIATE_TEST_SUITE_P(
    Lumivex, WaylandLooks,
    ::testing::Values(Looking{"NoViewYet", {}, Seen::NoSurface, Seen::NoSurface, true},
                      Looking{"PictureWhereFramesCome", {10, 10, 90, 90}, Seen::Drawn, Seen::Drawn, true},
                      Looking{"AFrameNotLongAsked", {10, 10, 90, 90}, Seen::Waiting, Seen::Drawn, true},
                      // The picture must go on to reach the monitors that are on.
                      Looking{"PictureOnASleepingOutput", {10, 10, 90, 90}, Seen::Asleep, Seen::Drawn, true},
                      Looking{"NothingLitYet", {}, Seen::Asleep, Seen::Drawn, true},
                      Looking{"EveryOutputAsleep", {600, 10, 680, 90}, Seen::Asleep, Seen::Asleep, false},
                      Looking{"TheOtherClosed", {10, 10, 90, 90}, Seen::Asleep, Seen::Closed, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
