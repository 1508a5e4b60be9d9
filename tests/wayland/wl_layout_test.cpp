// The Wayland back end's arithmetic, without a compositor: where outputs
// lie in the picture at a scale, which scale is drawn at, what a buffer
// lacks, and key symbols.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <memory>
#include <ostream>
#include <vector>

#include "platform/wayland/wl_keys.h"
#include "platform/wayland/wl_outputs.h"

namespace {

// Stand-ins for objects the arithmetic only tests for presence.
int token;
// Yields a non-null pointer of the requested type, and each type gets the same address, that of
// token. The result may be tested for null but must not be dereferenced, since no object of type T
// lives there.
template <typename T>
T* present() {
    return reinterpret_cast<T*>(&token);
}

// One output in logical units, before any scale is applied: {0, 0, 320, 240, 2} covers 320 by 240
// units and gives a 640 by 480 picture when drawn at twice the size.
struct Logical {
    int x, y, width, height, scale;
};

// Describes outputs as if the compositor had finished announcing them. Slots are filled from 0 in
// list order, so the position in the list is the index the tests use later, and the list must fit
// in state.outputs. Each output keeps a pointer to state, which therefore has to outlive it.
void addOutputs(LvWlState& state, std::initializer_list<Logical> outputs) {
    int slot = 0;
    for (const Logical& o : outputs) {
        LvWlOutput& output = state.outputs[slot++];
        output.state = &state;
        output.output = present<wl_output>();
        output.done = true;
        output.logical_known = true;
        output.logical_x = o.x;
        output.logical_y = o.y;
        output.logical_width = o.width;
        output.logical_height = o.height;
        output.scale = o.scale;
        output.view.surface = present<wl_surface>();
    }
}

// Scales are in 120ths: 120 is 1, 180 is 1.5 and 240 is 2. The width and height are those of the
// whole picture in pixels, and areas[i] is the part of it that outputs[i] shows.
struct LayoutCase {
    const char* name;
    std::vector<Logical> outputs;
    int scale120;
    int width, height;
    std::vector<LvWlRect> areas;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class WaylandLayout : public ::testing::TestWithParam<LayoutCase> {};

// Fills the slots itself and leaves view.surface unset, unlike addOutputs, so the areas have to
// come out right for outputs that have no surface yet.
TEST_P(WaylandLayout, PlacesEachOutputInThePicture) {
    const LayoutCase& c = GetParam();
    auto state = std::make_unique<LvWlState>();
    state->mode = LvWindowMode::FullScreen;
    int slot = 0;
    for (const Logical& o : c.outputs) {
        LvWlOutput& output = state->outputs[slot++];
        output.state = state.get();
        output.output = present<wl_output>();
        output.done = output.logical_known = true;
        output.logical_x = o.x;
        output.logical_y = o.y;
        output.logical_width = o.width;
        output.logical_height = o.height;
        output.scale = o.scale;
    }
    int width = 0, height = 0;
    // The layout answers in two places: the picture's size through the two references, and each
    // output's rectangle in its view.area.
    lvWlLayout(*state, c.scale120, width, height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    for (std::size_t i = 0; i < c.areas.size(); ++i) {
        const LvWlRect& area = state->outputs[i].view.area;
        EXPECT_EQ(area.left, c.areas[i].left) << "output " << i;
        EXPECT_EQ(area.top, c.areas[i].top) << "output " << i;
        EXPECT_EQ(area.right, c.areas[i].right) << "output " << i;
        EXPECT_EQ(area.bottom, c.areas[i].bottom) << "output " << i;
    }
}

// In LeftOfTheOrigin the smallest x is -1280, so 1280 is added to each: the first output spans
// 1280 to 3200 and the height is 100 + 1024 = 1124. In FractionalNeighbours the shared edge is 853
// * 1.5 = 1279.5, rounded to 1280 for both outputs, and the far edge is 1706 * 1.5 = 2559. Scaling
// each width by itself would give 1280 twice, one pixel too many.
INSTANTIATE_TEST_SUITE_P(
    Lumivex, WaylandLayout,
    ::testing::Values(
        LayoutCase{"SideBySide", {{0, 0, 400, 300, 1}, {400, 60, 240, 180, 1}}, 120, 640, 300,
                   {{0, 0, 400, 300}, {400, 60, 640, 240}}},
        // The picture starts at the leftmost output, wherever the compositor puts it.
        LayoutCase{"LeftOfTheOrigin", {{0, 0, 1920, 1080, 1}, {-1280, 100, 1280, 1024, 1}}, 120, 3200, 1124,
                   {{1280, 0, 3200, 1080}, {0, 100, 1280, 1124}}},
        LayoutCase{"ScaleTwo", {{0, 0, 320, 240, 2}}, 240, 640, 480, {{0, 0, 640, 480}}},
        // At 1.5 the shared edge rounds alike on both sides: no gap, no overlap.
        LayoutCase{"FractionalNeighbours", {{0, 0, 853, 480, 2}, {853, 0, 853, 480, 2}}, 180, 2559, 720,
                   {{0, 0, 1280, 720}, {1280, 0, 2559, 720}}},
        LayoutCase{"NoOutput", {}, 120, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaylandScale, FractionalOnlyWithAViewporterElseTheLargestIntegerScale) {
    auto state = std::make_unique<LvWlState>();
    state->mode = LvWindowMode::FullScreen;
    addOutputs(*state, {{0, 0, 800, 600, 1}, {800, 0, 640, 480, 2}});
    // No output has a preferred scale yet, so the larger of the integer scales 1 and 2 decides: 2
    // * 120 = 240.
    EXPECT_EQ(lvWlPictureScale(*state), 240);
    // The preferred scales are 1.25 and 1.5.
    state->outputs[0].view.preferred_scale120 = 150;
    state->outputs[1].view.preferred_scale120 = 180;
    EXPECT_EQ(lvWlPictureScale(*state), 240) << "a fractional scale cannot be shown without a viewporter";
    // With a viewporter the larger preferred scale, 180, replaces the 240 that the integer scales
    // gave.
    state->viewporter = present<wp_viewporter>();
    EXPECT_EQ(lvWlPictureScale(*state), 180);
}

TEST(WaylandScale, AWindowTakesTheScaleOfTheOutputsItIsOn) {
    auto state = std::make_unique<LvWlState>();
    state->mode = LvWindowMode::Window;
    addOutputs(*state, {{0, 0, 800, 600, 1}, {800, 0, 640, 480, 2}});
    state->toplevel.surface = present<wl_surface>();
    state->toplevel.logical_width = 300;
    state->toplevel.logical_height = 200;
    // entered is a bit set over output slots: 1 is slot 0 alone, with scale 1, and 3 is slots 0
    // and 1, where the larger scale 2 wins.
    state->toplevel.entered = 1u;
    EXPECT_EQ(lvWlPictureScale(*state), 120);
    state->toplevel.entered = 3u;
    const int scale = lvWlPictureScale(*state);
    EXPECT_EQ(scale, 240);
    int width = 0, height = 0;
    // In window mode the picture comes from the window's own logical size, 300 by 200 doubled, and
    // not from the outputs, which together are 1440 units wide.
    lvWlLayout(*state, scale, width, height);
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 400);
}

// The stale area is one rectangle that encloses what was added. The second call is cut to
// (90,40)-(100,50), so the union with the first is (10,10)-(100,50). The first call must replace
// the empty area of a fresh buffer, and the third must leave the edges alone.
TEST(WaylandBuffer, StaleAreaGrowsToCoverWhatItLacksWithinTheBuffer) {
    LvWlBuffer buffer;
    buffer.width = 100;
    buffer.height = 50;
    lvWlAddStale(buffer, 10, 10, 20, 20);
    lvWlAddStale(buffer, 90, 40, 120, 70);  // clipped to the buffer
    lvWlAddStale(buffer, 200, 200, 210, 210);  // outside: nothing
    EXPECT_EQ(buffer.stale_left, 10);
    EXPECT_EQ(buffer.stale_top, 10);
    EXPECT_EQ(buffer.stale_right, 100);
    EXPECT_EQ(buffer.stale_bottom, 50);
}

// Letters map to their capital whichever case the symbol has. F1 and NoSymbol share 0xFF, so a key
// without a mapping of its own still yields a nonzero value.
TEST(WaylandKeys, SymbolsBecomeTheVirtualKeysTheSaverKnows) {
    EXPECT_EQ(lvWlVirtualKey(XKB_KEY_Escape), kLvKeyEscape);
    EXPECT_EQ(lvWlVirtualKey(XKB_KEY_a), WPARAM{'A'});
    EXPECT_EQ(lvWlVirtualKey(XKB_KEY_Z), WPARAM{'Z'});
    EXPECT_EQ(lvWlVirtualKey(XKB_KEY_7), WPARAM{'7'});
    EXPECT_EQ(lvWlVirtualKey(XKB_KEY_Return), WPARAM{0x0D});
    EXPECT_EQ(lvWlVirtualKey(XKB_KEY_F1), WPARAM{0xFF});
    EXPECT_EQ(lvWlVirtualKey(XKB_KEY_NoSymbol), WPARAM{0xFF});
}

}  // namespace
