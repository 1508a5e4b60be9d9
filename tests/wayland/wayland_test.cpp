// lumivex on a headless sway: the picture over several outputs, at scale 1
// and 2, input that ends full screen and input that does not, the window,
// and the compositor going away.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <dirent.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/wayland/test_support.h"

namespace {

const std::string kPointerTool = WAYLAND_POINTER_TOOL;

#define START_SWAY(session, ...) START_SESSION(SwaySession, session, __VA_ARGS__)

TEST(WaylandFullScreen, CoversTwoOutputsOfDifferentSizesAndTheDotsReachBoth) {
    START_SWAY(session, {"resolution 400x300 position 0 0", "resolution 240x180 position 400 60"});
    // sway 1.10's empty desktop is black like the picture: a backdrop
    // gives the test something to look for where the saver should be.
    Program backdrop = session.start({WAYLAND_BACKGROUND_TOOL, "3366cc"});
    OutputPicture before;
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(session.grab("HEADLESS-2", before));
        if (before.at(0, 0) == 0x3366cc) break;
        sleepFor(0.1);
    }
    const std::uint32_t background = before.at(0, 0);
    ASSERT_NE(background, kBlack) << "the desktop's background must differ from the picture's";

    // Fast ticks: the picture bounces across both outputs in a few seconds.
    Program saver = session.start({kLumivex, "--fullscreen", "--clock", "1000"}, {"LUMIVEX_TICK_MS=5"});
    bool lit[2] = {false, false};
    for (int round = 0; round < 60 && !(lit[0] && lit[1]); ++round) {
        sleepFor(0.25);
        for (int i = 0; i < 2; ++i) {
            OutputPicture shot;
            ASSERT_TRUE(session.grab("HEADLESS-" + std::to_string(i + 1), shot));
            ASSERT_EQ(shot.width, i == 0 ? 400 : 240);
            if (round >= 2) {
                ASSERT_EQ(shot.count(background), 0) << "the desktop shows on output " << i + 1;
            }
            lit[i] = lit[i] || shot.countNot(kBlack) > 0;
        }
    }
    EXPECT_TRUE(lit[0]) << "no dots reached the first output";
    EXPECT_TRUE(lit[1]) << "no dots reached the second output";
    ASSERT_TRUE(session.run({"wtype", "-s", "300", "-k", "a"}));
    Ended ended = session.wait(saver, 5);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 0) << ended.errors;
    kill(backdrop.pid, SIGTERM);
    session.wait(backdrop, 5);
}

struct ScaleCase {
    const char* name;
    const char* output;
    int width, height;  // device pixels
    // Globals lumivex is to ignore, to take the paths of compositors
    // without them.
    const char* without = "";
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }

class WaylandScale : public ::testing::TestWithParam<ScaleCase> {};

// Slow ticks, so that the shot falls between two; the count of ticks the
// saver reports names the frame to compare with (the last, or the one
// before when a tick came between the shot and the end).
TEST_P(WaylandScale, ShowsTheRenderedPictureInDevicePixels) {
    const ScaleCase& c = GetParam();
    START_SWAY(session, {c.output});
    Program saver =
        session.start({kLumivex, "--fullscreen", "--clock", "1000"},
                      {"LUMIVEX_TICK_MS=700", "LUMIVEX_TICK_REPORT=1", std::string("LUMIVEX_WAYLAND_WITHOUT=") + c.without});
    sleepFor(2.4);
    OutputPicture shot;
    ASSERT_TRUE(session.grab("HEADLESS-1", shot));
    kill(saver.pid, SIGTERM);
    Ended ended = session.wait(saver, 5);
    ASSERT_TRUE(ended.exited) << ended.errors;
    long ticks = reportedTicks(ended.errors);
    ASSERT_GE(ticks, 2) << ended.errors;
    ASSERT_EQ(shot.width, c.width);
    ASSERT_EQ(shot.height, c.height);
    ASSERT_GT(shot.countNot(kBlack), 0) << "no dots shown";
    bool equal = false;
    for (long n = ticks; n >= ticks - 1 && !equal; --n) {
        OutputPicture expected = rendered(session, c.width, c.height, n);
        ASSERT_EQ(expected.width, c.width);
        equal = expected.pixels == shot.pixels;
    }
    EXPECT_TRUE(equal) << "the output differs from lumivex --render after " << ticks << " ticks";
}

INSTANTIATE_TEST_SUITE_P(Lumivex, WaylandScale,
                         ::testing::Values(ScaleCase{"One", "resolution 320x240 position 0 0", 320, 240},
                                           ScaleCase{"Two", "resolution 480x360 position 0 0 scale 2", 480, 360},
                                           // Whole buffers, where there are no subsurfaces.
                                           ScaleCase{"TwoWithoutSubsurfaces", "resolution 480x360 position 0 0 scale 2",
                                                     480, 360, "wl_subcompositor"},
                                           ScaleCase{"TwoWithoutViewporter", "resolution 480x360 position 0 0 scale 2",
                                                     480, 360, "wp_viewporter"},
                                           ScaleCase{"TheToplevelPath", "resolution 320x240 position 0 0", 320, 240,
                                                     "zwlr_layer_shell_v1,zxdg_output_manager_v1"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InputCase {
    const char* name;
    std::vector<std::string> command;  // "pointer" stands for our virtual pointer tool
    // When false, the saver must still be running a second after the command, and must then end on
    // a key.
    bool ends;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class WaylandInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(WaylandInput, EndsFullScreenOnlyOnRealInput) {
    const InputCase& c = GetParam();
    START_SWAY(session, {"resolution 320x240 position 0 0"});
    Program saver = session.start({kLumivex, "--fullscreen"});
    sleepFor(1.0);
    std::vector<std::string> command = c.command;
    // Only the first word is replaced; the rest are the tool's steps.
    if (command[0] == "pointer") command[0] = kPointerTool;
    ASSERT_TRUE(session.run(command));
    if (!c.ends) {
        sleepFor(1.0);
        // With WNOHANG, waitpid gives 0 while the child runs and does not reap it, so
        // session.wait() can still collect its status later.
        ASSERT_EQ(waitpid(saver.pid, nullptr, WNOHANG), 0) << "lumivex ended on " << c.name;
        // Ending it with a key shows that it was still listening, and not merely alive.
        ASSERT_TRUE(session.run({"wtype", "-s", "300", "-k", "space"}));
    }
    Ended ended = session.wait(saver, 5);
    EXPECT_TRUE(ended.exited) << "lumivex went on after " << c.name;
    EXPECT_EQ(ended.status, 0) << ended.errors;
}

// The pointer cases begin with a move of 1,1 and a 200 ms wait, which keeps the pointer's arrival
// apart from the input under test. EnterAndJitter then moves 2,-1 and -1,2, a net 1,1, which must
// be ignored, while the 60,40 of Motion must end the run.
INSTANTIATE_TEST_SUITE_P(
    Lumivex, WaylandInput,
    ::testing::Values(InputCase{"Key", {"wtype", "-s", "300", "-k", "a"}, true},
                      InputCase{"Click", {"pointer", "move", "1", "1", "wait", "200", "click"}, true},
                      InputCase{"Wheel", {"pointer", "move", "1", "1", "wait", "200", "wheel"}, true},
                      InputCase{"Motion", {"pointer", "move", "1", "1", "wait", "200", "move", "60", "40"}, true},
                      InputCase{"EnterAndJitter",
                                {"pointer", "move", "1", "1", "wait", "200", "move", "2", "-1", "wait", "100", "move",
                                 "-1", "2"},
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

struct WindowCase {
    const char* name;
    bool escape;  // else closed by the compositor
    int scale;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

// The box around the pure black pixels: the window's inside, as the
// desktop and the frame are grey or coloured.
Box blackBox(const OutputPicture& shot) {
    return boxWhere(shot, 0, [&](int x, int y) { return shot.at(x, y) == kBlack; });
}

class WaylandWindow : public ::testing::TestWithParam<WindowCase> {};

// A floating window keeps the size asked for, in logical pixels; inside it
// is the picture lumivex --render makes at the window's size in device
// pixels (twice each way on a scale-2 output), after the ticks the saver
// counted or one or two fewer (those that came while it was being closed).
TEST_P(WaylandWindow, ShowsThePictureAndEndsWhenAsked) {
    const WindowCase& c = GetParam();
    // The rule makes the window float, since sway would otherwise tile it and give it a size of
    // its own choosing.
    START_SWAY(session, {"resolution 800x600 position 0 0 scale " + std::to_string(c.scale)},
               {"for_window [app_id=lumivex] floating enable"});
    Program saver = session.start({kLumivex, "--window", "240x160", "--clock", "1000"},
                                  {"LUMIVEX_TICK_MS=700", "LUMIVEX_TICK_REPORT=1"});
    sleepFor(2.4);
    OutputPicture shot;
    ASSERT_TRUE(session.grab("HEADLESS-1", shot));
    if (c.escape)
        ASSERT_TRUE(session.run({"wtype", "-s", "300", "-k", "Escape"}));
    else
        ASSERT_TRUE(session.swaymsg("[app_id=lumivex] kill"));
    Ended ended = session.wait(saver, 5);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 0) << ended.errors;
    const long ticks = reportedTicks(ended.errors);
    ASSERT_GE(ticks, 2) << ended.errors;

    const Box box = blackBox(shot);
    // Scale 2 turns the 240x160 asked for into 480x320 device pixels. A black pixel outside the
    // window would widen the box and fail here too.
    ASSERT_EQ(box.width, 240 * c.scale);
    ASSERT_EQ(box.height, 160 * c.scale);
    const OutputPicture inside = crop(shot, box);
    ASSERT_GT(inside.countNot(kBlack), 0) << "no picture in the window";
    bool equal = false;
    // With 3 ticks reported it tries 3, 2 and 1; with 2 it tries 2 and 1. A failed render is empty
    // and so matches nothing.
    for (long n = ticks; n >= ticks - 2 && n >= 1 && !equal; --n)
        equal = rendered(session, box.width, box.height, n).pixels == inside.pixels;
    EXPECT_TRUE(equal) << "the window differs from lumivex --render after " << ticks << " ticks or a little fewer";
}

INSTANTIATE_TEST_SUITE_P(Lumivex, WaylandWindow,
                         ::testing::Values(WindowCase{"Escape", true, 1}, WindowCase{"Closed", false, 1},
                                           WindowCase{"ClosedAtScaleTwo", false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaylandFaults, TheCompositorGoneEndsTheRunWithStatusOne) {
    START_SWAY(session, {"resolution 320x240 position 0 0"});
    Program saver = session.start({kLumivex, "--fullscreen"});
    sleepFor(1.0);
    // Ends the compositor while the saver is running; the saver must notice the lost connection by
    // itself, as no input or signal is sent to it.
    session.kill();
    Ended ended = session.wait(saver, 5);
    // Asserted before the status, which says nothing about the saver's own ending if wait() had to
    // kill it.
    ASSERT_TRUE(ended.exited) << "lumivex hung after the compositor went away";
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.errors.find("lumivex: the Wayland compositor went away"), std::string::npos) << ended.errors;
}

// Shared buffers the process holds: mapped (at most two a surface) and open
// descriptors (none: each is closed once the compositor has it).
void countBuffers(pid_t pid, int& mapped, int& open_descriptors) {
    // Both counts start at zero and stay there if /proc cannot be read for this process.
    mapped = open_descriptors = 0;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    // Each line of maps is one mapping, and a memfd appears there under the name it was created
    // with; the comparison adds 1 for a match and 0 otherwise.
    for (std::string line; std::getline(maps, line);) mapped += line.find("memfd:lumivex-buffer") != std::string::npos;
    const std::string fd_dir = "/proc/" + std::to_string(pid) + "/fd";
    if (DIR* listing = opendir(fd_dir.c_str())) {
        while (dirent* entry = readdir(listing)) {
            char target[256] = {};
            std::string path = fd_dir + "/" + entry->d_name;
            // readlink adds no terminating zero, so the buffer is cleared and its last byte held
            // back. The entries "." and ".." are not links and fail here. Any memfd counts, not
            // just those named for lumivex.
            if (readlink(path.c_str(), target, sizeof target - 1) > 0 && std::strstr(target, "memfd:"))
                ++open_descriptors;
        }
        closedir(listing);
    }
}

TEST(WaylandFaults, AnOutputAddedIsCoveredToo) {
    START_SWAY(session, {"resolution 320x240 position 0 0"});
    Program saver = session.start({kLumivex, "--fullscreen"});
    sleepFor(1.0);
    ASSERT_TRUE(session.swaymsg("create_output"));
    sleepFor(1.0);
    OutputPicture shot;
    ASSERT_TRUE(session.grab("HEADLESS-2", shot));
    // Dots may already be lit there, so covered means that fewer than half the pixels differ from
    // black; a bare coloured desktop would have nearly all of them differ.
    EXPECT_EQ(shot.countNot(kBlack) * 2 < shot.width * shot.height, true) << "the new output is not covered";
    ASSERT_EQ(waitpid(saver.pid, nullptr, WNOHANG), 0) << "lumivex ended when an output came";
    int mapped = 0, open_descriptors = 0;
    countBuffers(saver.pid, mapped, open_descriptors);
    // Two outputs are up by now: at least one buffer each makes 2, at most two each makes 4.
    EXPECT_GE(mapped, 2);
    EXPECT_LE(mapped, 4) << "more than two buffers an output";
    EXPECT_EQ(open_descriptors, 0);
    ASSERT_TRUE(session.run({"wtype", "-s", "300", "-k", "a"}));
    Ended ended = session.wait(saver, 5);
    EXPECT_EQ(ended.status, 0) << ended.errors;
}

TEST(WaylandChoice, LumivexBackendForcesX11EvenWhereWaylandAnswers) {
    START_SWAY(session, {"resolution 320x240 position 0 0"});
    // No input is sent, so the run has to end by itself. The message about DISPLAY shows that the
    // X11 path was taken although a Wayland compositor was running.
    Program saver = session.start({kLumivex, "--fullscreen"}, {"LUMIVEX_BACKEND=x11"});
    Ended ended = session.wait(saver, 5);
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.errors.find("lumivex: DISPLAY is not set"), std::string::npos) << ended.errors;
}

// GNOME's compositor has no layer shell: a full-screen toplevel per output
// stands in. mutter offers no way to take a picture or send keys from
// here, so the protocol log says what was drawn.
TEST(WaylandFallback, MutterGetsAFullScreenToplevelDrawnIntoAndItsLossEndsTheRun) {
    START_SESSION(MutterSession, session, 480, 320);
    // WAYLAND_DEBUG makes libwayland print each request and event to standard error, which is
    // where the checks below look for them.
    Program saver = session.start({kLumivex, "--fullscreen"}, {"WAYLAND_DEBUG=1"});
    sleepFor(1.5);
    ASSERT_EQ(waitpid(saver.pid, nullptr, WNOHANG), 0) << "lumivex ended on mutter";
    session.kill();
    Ended ended = session.wait(saver, 5);
    ASSERT_TRUE(ended.exited) << "lumivex hung after mutter went away";
    EXPECT_EQ(ended.status, 1);
    // Globals announced by the compositor are in the log as well, so a missing name means it was
    // not offered and the fallback was really what ran.
    EXPECT_EQ(ended.errors.find("zwlr_layer_shell"), std::string::npos) << "mutter offered a layer shell";
    EXPECT_NE(ended.errors.find("xdg_toplevel@"), std::string::npos);
    EXPECT_NE(ended.errors.find(".set_fullscreen(wl_output@"), std::string::npos);
    // The buffer's type is part of the search because attaching no buffer is logged as nil and
    // would not show that anything was drawn.
    EXPECT_NE(ended.errors.find(".attach(wl_buffer@"), std::string::npos) << "nothing was drawn";
    EXPECT_NE(ended.errors.find("lumivex: the Wayland compositor went away"), std::string::npos);
}

}  // namespace
