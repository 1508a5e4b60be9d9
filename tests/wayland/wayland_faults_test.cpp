// lumivex on a headless sway where things go less smoothly: started with
// one socket only, started before any output, an output added under a
// resting pointer, outputs switched off, and what it leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/session_process.h"
#include "tests/wayland/test_support.h"

namespace {

const std::string kPointerTool = WAYLAND_POINTER_TOOL;
const std::string kSocketLauncher = WAYLAND_SOCKET_LAUNCHER;

#define START_SWAY(session, ...) START_SESSION(SwaySession, session, __VA_ARGS__)

// Surface commits in a protocol log so far.
int commits(const std::string& log) {
    int count = 0;
    for (std::size_t at = log.find(".commit()"); at != std::string::npos; at = log.find(".commit()", at + 1)) ++count;
    return count;
}

TEST(WaylandStart, AClientHandedOneSocketShowsTheSaver) {
    START_SWAY(session, {"resolution 320x240 position 0 0"});
    Program saver = session.start({kSocketLauncher, kLumivex, "--fullscreen"});
    sleepFor(1.0);
    ASSERT_TRUE(running(saver)) << session.wait(saver, 1).errors;
    OutputPicture shot;
    ASSERT_TRUE(session.grab("HEADLESS-1", shot));
    EXPECT_GT(shot.count(kBlack), shot.width * shot.height / 2) << "the output is not covered";
    ASSERT_TRUE(session.run({"wtype", "-s", "300", "-k", "a"}));
    Ended ended = session.wait(saver, 5);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 0) << ended.errors;
}

TEST(WaylandStart, FullScreenWaitsForTheFirstOutput) {
    START_SWAY(session, {});
    Program saver = session.start({kLumivex, "--fullscreen"});
    sleepFor(1.0);
    ASSERT_TRUE(running(saver)) << "lumivex gave up without an output: " << session.wait(saver, 1).errors;
    ASSERT_TRUE(session.swaymsg("create_output"));
    OutputPicture shot;
    bool covered = false;
    for (int round = 0; round < 20 && !covered; ++round) {
        sleepFor(0.25);
        covered = session.grab("HEADLESS-1", shot) && shot.count(kBlack) > shot.width * shot.height / 2;
    }
    EXPECT_TRUE(covered) << "the output that came is not covered";
    ASSERT_TRUE(session.run({"wtype", "-s", "300", "-k", "a"}));
    Ended ended = session.wait(saver, 5);
    EXPECT_EQ(ended.status, 0) << ended.errors;
}

// The new output lies left of the first, so every place in the window
// moves right under the resting pointer: a jitter is still a jitter.
TEST(WaylandPointer, AJitterAfterANewOutputDoesNotEndTheSaver) {
    START_SWAY(session, {"resolution 320x240 position 320 0"}, {"output HEADLESS-2 resolution 320x240 position 0 0"});
    Program saver = session.start({kLumivex, "--fullscreen"});
    sleepFor(1.0);
    ASSERT_TRUE(session.run({kPointerTool, "move", "1", "1", "wait", "200"}));
    ASSERT_TRUE(session.swaymsg("create_output"));
    sleepFor(1.0);
    ASSERT_TRUE(running(saver)) << "lumivex ended when the output came";
    ASSERT_TRUE(session.run({kPointerTool, "move", "2", "-1", "wait", "100", "move", "-1", "2"}));
    sleepFor(1.0);
    ASSERT_TRUE(running(saver)) << "a jitter after the new output ended lumivex";
    ASSERT_TRUE(session.run({kPointerTool, "move", "60", "40"}));
    Ended ended = session.wait(saver, 5);
    EXPECT_TRUE(ended.exited) << "real motion did not end lumivex";
    EXPECT_EQ(ended.status, 0) << ended.errors;
}

// An hour into a screen saver the monitors are off, or the window is on
// a workspace nobody looks at: the compositor asks for no frames, and
// nothing is drawn or sent until it does again. (Headless sway cannot
// switch its outputs off; a hidden workspace does the same to frames.)
TEST(WaylandFrames, NothingIsSentWhileNothingIsShown) {
    START_SWAY(session, {"resolution 320x240 position 0 0"});
    Program saver = session.start({kLumivex, "--window", "200x150"}, {"WAYLAND_DEBUG=1", "LUMIVEX_TICK_MS=20"});
    sleepFor(1.0);
    ASSERT_TRUE(session.swaymsg("workspace 2"));
    // Frames asked for and not given count as nobody looking after a while.
    sleepFor(2.0);
    const int before = commits(readAll(saver.errors_path));
    sleepFor(1.5);
    const int during = commits(readAll(saver.errors_path)) - before;
    ASSERT_TRUE(session.swaymsg("workspace 1"));
    sleepFor(1.0);
    const int after = commits(readAll(saver.errors_path)) - before - during;
    ASSERT_TRUE(running(saver));
    kill(saver.pid, SIGTERM);
    Ended ended = session.wait(saver, 5);
    EXPECT_EQ(during, 0) << "commits while the window was hidden";
    EXPECT_GT(after, 10) << "nothing drawn once the window was shown again";
}

struct SeamOutput {
    const char* config;
    int left;  // where its device pixels start in the window
};

struct SeamCase {
    const char* name;
    std::vector<SeamOutput> outputs;
    int window_width, window_height;
    int seam;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SeamCase& c, std::ostream* out) { *out << c.name; }

class WaylandSeam : public ::testing::TestWithParam<SeamCase> {};

// The picture's subsurface moves over each output's view and leaves one for
// the next at the seam; no compositor may be left showing where it was, so
// on every shot all that is lit in the window fits in the picture's square
// (with slack for the picture moving between the outputs' shots).
TEST_P(WaylandSeam, NothingLitStaysBehindThePicture) {
    const SeamCase& c = GetParam();
    std::vector<std::string> outputs;
    for (const SeamOutput& output : c.outputs) outputs.push_back(output.config);
    START_SWAY(session, outputs);
    constexpr int kSide = 120, kSlack = 24;
    Program saver = session.start({kLumivex, "--fullscreen", "--max-size", std::to_string(kSide)},
                                  {"LUMIVEX_TICK_MS=10"});
    sleepFor(1.0);
    int worst_width = 0, worst_height = 0;
    bool seen_on[2] = {false, false};
    for (int round = 0; round < 40; ++round) {
        sleepFor(0.2);
        OutputPicture window;
        window.width = c.window_width;
        window.height = c.window_height;
        window.pixels.assign(static_cast<std::size_t>(window.width) * window.height, kBlack);
        for (std::size_t i = 0; i < c.outputs.size(); ++i) {
            OutputPicture shot;
            ASSERT_TRUE(session.grab("HEADLESS-" + std::to_string(i + 1), shot));
            ASSERT_LE(c.outputs[i].left + shot.width, window.width);
            ASSERT_LE(shot.height, window.height);
            for (int y = 0; y < shot.height; ++y)
                for (int x = 0; x < shot.width; ++x)
                    window.pixels[static_cast<std::size_t>(y) * window.width + c.outputs[i].left + x] = shot.at(x, y);
        }
        const Box lit = boxWhere(window, 0, [&](int x, int y) { return window.at(x, y) != kBlack; });
        if (lit.width > worst_width || lit.height > worst_height) keepShot("seam-" + std::to_string(round), window);
        worst_width = std::max(worst_width, lit.width);
        worst_height = std::max(worst_height, lit.height);
        seen_on[0] = seen_on[0] || (lit.width > 0 && lit.left < c.seam);
        seen_on[1] = seen_on[1] || (lit.width > 0 && lit.left + lit.width > c.seam);
    }
    ASSERT_TRUE(seen_on[0] && seen_on[1]) << "the picture did not cross the seam";
    EXPECT_LE(worst_width, kSide + kSlack) << "lit pixels left beside the picture";
    EXPECT_LE(worst_height, kSide + kSlack) << "lit pixels left beside the picture";
    ASSERT_TRUE(session.run({"wtype", "-s", "300", "-k", "a"}));
    Ended ended = session.wait(saver, 5);
    EXPECT_EQ(ended.status, 0) << ended.errors;
}

// A scale-2 output's logical rows take two device rows of the window, so
// the scale-1 output beside it fills only the top half of its stretch.
INSTANTIATE_TEST_SUITE_P(
    Lumivex, WaylandSeam,
    ::testing::Values(
        SeamCase{"OneScale", {{"resolution 640x480 position 0 0", 0}, {"resolution 640x480 position 640 0", 640}},
                 1280, 480, 640},
        SeamCase{"ScaleTwoBesideOne",
                 {{"resolution 1280x960 position 0 0 scale 2", 0}, {"resolution 640x480 position 640 0", 1280}},
                 1920, 960, 1280}),
    [](const ::testing::TestParamInfo<SeamCase>& info) { return std::string(info.param.name); });

// What the seat gave is given back, not only forgotten.
TEST(WaylandFaults, PointerAndKeyboardAreReleasedAtTheEnd) {
    START_SWAY(session, {"resolution 320x240 position 0 0"});
    Program saver = session.start({kLumivex, "--window", "200x150"}, {"WAYLAND_DEBUG=1"});
    sleepFor(1.0);
    // Our own virtual devices give the seat a pointer and a keyboard; a
    // key other than Escape leaves the window open.
    ASSERT_TRUE(session.run({kPointerTool, "move", "5", "5"}));
    ASSERT_TRUE(session.run({"wtype", "-s", "300", "-k", "a"}));
    ASSERT_TRUE(session.swaymsg("[app_id=lumivex] kill"));
    Ended ended = session.wait(saver, 5);
    ASSERT_EQ(ended.status, 0) << ended.errors;
    for (const char* object : {"wl_pointer@", "wl_keyboard@"}) {
        const std::size_t at = ended.errors.rfind(std::string("-> ") + object);
        ASSERT_NE(at, std::string::npos) << object;
        EXPECT_EQ(ended.errors.compare(ended.errors.find('.', at), 10, ".release()"), 0)
            << object << " ended without release: " << ended.errors.substr(at, 60);
    }
}

}  // namespace
