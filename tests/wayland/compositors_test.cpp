// lumivex on the compositors users' sessions run beside sway: KWin (layer
// shell, fractional scales, outputs coming and going), weston and cage
// (full-screen toplevels, no layer shell) and mutter (input through its
// remote desktop). Each test is skipped when its compositor is missing.
#include <linux/input-event-codes.h>
#include <signal.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/session_process.h"
#include "tests/wayland/test_support.h"

namespace {

// An output's picture by name; false when it cannot be taken.
using Grab = std::function<bool(const std::string& output, OutputPicture& shot)>;

// Fast ticks bounce the picture over every output within seconds: none may
// show the background once lumivex is up, and the dots must reach each.
void expectCoveredWithDotsEverywhere(const Grab& grab, const std::vector<std::string>& outputs,
                                     std::uint32_t background) {
    std::vector<bool> lit(outputs.size(), false);
    for (int round = 0; round < 60; ++round) {
        sleepFor(0.25);
        bool all = true;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            OutputPicture shot;
            ASSERT_TRUE(grab(outputs[i], shot)) << outputs[i];
            if (round >= 4) {
                ASSERT_EQ(shot.count(background), 0) << "the background shows on " << outputs[i];
            }
            lit[i] = lit[i] || shot.countNot(kBlack) > 0;
            all = all && lit[i];
        }
        if (all && round >= 4) break;
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) EXPECT_TRUE(lit[i]) << "no dots reached " << outputs[i];
}

// The dots are drawn in the output's own device pixels, 3 by 3, however
// the output is scaled: never stretched by the compositor, never blurred.
// They are judged once lumivex hides the background and at least lit
// pixels show (more where a sliver of the figure, edge on, would be too
// dense to tell dots apart).
void expectSharpDots(const Grab& grab, const std::vector<std::string>& outputs, std::uint32_t background,
                     int lit = 200) {
    for (const std::string& output : outputs) {
        OutputPicture shot;
        auto judged = [&] { return !shot.pixels.empty() && shot.count(background) == 0 && shot.countNot(kBlack) >= lit; };
        for (int round = 0; round < 80 && !judged(); ++round) {
            sleepFor(0.1);
            ASSERT_TRUE(grab(output, shot)) << output;
        }
        ASSERT_EQ(shot.count(background), 0) << "the background shows on " << output;
        keepShot(output, shot);
        ASSERT_GE(shot.countNot(kBlack), lit) << "too few dots on " << output << " to judge";
        for (bool along_rows : {true, false}) {
            const LitRuns runs = litRuns(shot, along_rows);
            const char* along = along_rows ? "rows" : "columns";
            EXPECT_GE(runs.threes * 10, runs.total)
                << "few dots 3 pixels wide along " << along << " on " << output << " (commonest run "
                << runs.most_common << ")";
            EXPECT_EQ(runs.short_inside, 0) << "dots thinner than 3 along " << along << " on " << output;
        }
    }
}

// Slow ticks, so that the shot falls between two; the count of ticks the
// saver reports names the frame to compare with (the last, or the one
// before when a tick came between the shot and the end).
// Rows above first_row (a panel kept on top) are not compared.
void expectTheRenderedPicture(CompositorSession& session, const Grab& grab, const std::string& output, int width,
                              int height, int first_row = 0) {
    Program saver = session.start({kLumivex, "--fullscreen", "--clock", "1000"},
                                  {"LUMIVEX_TICK_MS=700", "LUMIVEX_TICK_REPORT=1"});
    sleepFor(2.4);
    OutputPicture shot;
    ASSERT_TRUE(grab(output, shot));
    kill(saver.pid, SIGTERM);
    Ended ended = session.wait(saver, 5);
    ASSERT_TRUE(ended.exited) << ended.errors;
    const long ticks = reportedTicks(ended.errors);
    ASSERT_GE(ticks, 2) << ended.errors;
    ASSERT_EQ(shot.width, width);
    ASSERT_EQ(shot.height, height);
    ASSERT_GT(shot.countNot(kBlack), 0) << "no dots shown";
    bool equal = false;
    for (long n = ticks; n >= ticks - 1 && !equal; --n) {
        OutputPicture expected = rendered(session, width, height, n);
        ASSERT_EQ(expected.width, width);
        const std::size_t from = static_cast<std::size_t>(first_row) * width;
        equal = std::equal(expected.pixels.begin() + from, expected.pixels.end(), shot.pixels.begin() + from);
    }
    if (!equal) keepShot("output", shot);
    EXPECT_TRUE(equal) << "the output differs from lumivex --render after " << ticks << " ticks";
}

void expectTheCompositorsEndToEndTheRun(CompositorSession& session) {
    Program saver = session.start({kLumivex, "--fullscreen"});
    sleepFor(1.5);
    ASSERT_TRUE(running(saver)) << "lumivex ended before the compositor did";
    session.kill();
    Ended ended = session.wait(saver, 5);
    ASSERT_TRUE(ended.exited) << "lumivex hung after the compositor went away";
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.errors.find("lumivex: the Wayland compositor went away"), std::string::npos) << ended.errors;
}

Grab kwinGrab(KwinSession& session) {
    return [&session](const std::string& output, OutputPicture& shot) { return session.grab(output, shot); };
}

const std::vector<std::string> kTwoKwinOutputs{"Virtual-0", "Virtual-1"};

TEST(KwinFullScreen, CoversEveryOutputAndTheDotsReachEach) {
    START_SESSION(KwinSession, session, KwinOptions{.width = 400, .height = 300, .outputs = 2});
    Program saver = session.start({kLumivex, "--fullscreen", "--clock", "1000"}, {"LUMIVEX_TICK_MS=5"});
    expectCoveredWithDotsEverywhere(kwinGrab(session), kTwoKwinOutputs, KwinSession::kBackground);
    ASSERT_TRUE(session.input({"key", std::to_string(KEY_A)})) << session.lastErrors();
    Ended ended = session.wait(saver, 5);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 0) << ended.errors;
}

TEST(KwinFullScreen, DotsAreThreeDevicePixelsAtScaleOneBesideOneAndAHalf) {
    // --scale sets every output; the second is rescaled at once, to 640x480
    // logical pixels on its 960x720.
    START_SESSION(KwinSession, session, KwinOptions{.width = 960, .height = 720, .outputs = 2});
    ASSERT_TRUE(session.outputs({"scale", "Virtual-1", "1.5"})) << session.lastErrors();
    Program saver = session.start({kLumivex, "--fullscreen", "--clock", "1000"}, {"LUMIVEX_TICK_MS=5"});
    expectSharpDots(kwinGrab(session), kTwoKwinOutputs, KwinSession::kBackground);
    kill(saver.pid, SIGTERM);
    session.wait(saver, 5);
}

// A backdrop under everything on every output, for compositors whose empty
// desktop is as black as the picture (sway 1.10, labwc); ended with the test.
class Backdrop {
public:
    Backdrop(CompositorSession& session, const std::string& output, const Grab& grab) : session_(session) {
        program_ = session.start({WAYLAND_BACKGROUND_TOOL, "3366cc"});
        OutputPicture shot;
        for (int round = 0; round < 50 && !shown_; ++round) {
            // Inside: at a fractional scale sway blends the edge pixels.
            shown_ = grab(output, shot) && shot.at(shot.width / 2, shot.height / 2) == kColour;
            if (!shown_) sleepFor(0.1);
        }
    }
    ~Backdrop() {
        kill(program_.pid, SIGTERM);
        session_.wait(program_, 5);
    }
    bool shown() const { return shown_; }
    static constexpr std::uint32_t kColour = 0x3366cc;

private:
    CompositorSession& session_;
    Program program_;
    bool shown_ = false;
};

TEST(SwayFullScreen, DotsAreThreeDevicePixelsAtScaleTwoBesideOne) {
    START_SESSION(SwaySession, session,
                  {"resolution 640x480 position 0 0 scale 2", "resolution 320x240 position 320 0"});
    const Grab grab = [&session](const std::string& output, OutputPicture& shot) { return session.grab(output, shot); };
    Backdrop backdrop(session, "HEADLESS-1", grab);
    ASSERT_TRUE(backdrop.shown());
    Program saver = session.start({kLumivex, "--fullscreen", "--clock", "1000"}, {"LUMIVEX_TICK_MS=5"});
    expectSharpDots(grab, {"HEADLESS-1", "HEADLESS-2"}, Backdrop::kColour);
    kill(saver.pid, SIGTERM);
    session.wait(saver, 5);
}

// sway 1.10 offers fractional scales (wp_fractional_scale_v1): at 1.5 the
// dots are still 3 device pixels, and both outputs covered. sway 1.7 has
// only whole buffer scales and stretches such an output's picture.
TEST(SwayFullScreen, CoversBothOutputsWithSharpDotsAtScaleOneAndAHalfBesideOne) {
    if (!compositorRoot().wanted) GTEST_SKIP() << "sway 1.7 offers no fractional scale to a client";
    START_SESSION(SwaySession, session,
                  {"resolution 960x720 position 0 0 scale 1.5", "resolution 640x480 position 640 0"});
    const Grab grab = [&session](const std::string& output, OutputPicture& shot) { return session.grab(output, shot); };
    Backdrop backdrop(session, "HEADLESS-1", grab);
    ASSERT_TRUE(backdrop.shown());
    Program saver = session.start({kLumivex, "--fullscreen", "--clock", "1000"}, {"LUMIVEX_TICK_MS=5"});
    const std::vector<std::string> outputs{"HEADLESS-1", "HEADLESS-2"};
    expectCoveredWithDotsEverywhere(grab, outputs, Backdrop::kColour);
    expectSharpDots(grab, outputs, Backdrop::kColour, 1500);
    kill(saver.pid, SIGTERM);
    session.wait(saver, 5);
}

// labwc, set through wlr-output-management to scale 2 beside 1. Its pointer
// shows where no surface has it: a first step puts it over the saver,
// which hides it, and a jitter does not end the saver.
TEST(LabwcFullScreen, CoversBothOutputsWithSharpDotsAtScaleTwoBesideOneAndAKeyEndsIt) {
    START_SESSION(LabwcSession, session, 2);
    // Large enough that the picture's dots stand apart.
    ASSERT_TRUE(session.randr({"--output", "HEADLESS-1", "--custom-mode", "1280x960", "--scale", "2", "--pos", "0,0"}))
        << session.lastErrors();
    ASSERT_TRUE(session.randr({"--output", "HEADLESS-2", "--custom-mode", "640x480", "--pos", "640,0"}))
        << session.lastErrors();
    const Grab grab = [&session](const std::string& output, OutputPicture& shot) { return session.grab(output, shot); };
    Backdrop backdrop(session, "HEADLESS-2", grab);
    ASSERT_TRUE(backdrop.shown());
    Program saver = session.start({kLumivex, "--fullscreen", "--clock", "1000"}, {"LUMIVEX_TICK_MS=5"});
    sleepFor(1.0);
    ASSERT_TRUE(session.run({WAYLAND_POINTER_TOOL, "move", "1", "1", "wait", "200", "move", "1", "-1"}));
    const std::vector<std::string> outputs{"HEADLESS-1", "HEADLESS-2"};
    expectCoveredWithDotsEverywhere(grab, outputs, Backdrop::kColour);
    // The scaled one is judged: the picture may take long to come back to the other.
    expectSharpDots(grab, {"HEADLESS-1"}, Backdrop::kColour);
    ASSERT_TRUE(running(saver)) << "lumivex ended on a jitter";
    ASSERT_TRUE(session.run({"wtype", "-s", "300", "-k", "a"}));
    Ended ended = session.wait(saver, 5);
    EXPECT_TRUE(ended.exited) << "a key did not end the saver";
    EXPECT_EQ(ended.status, 0) << ended.errors;
}

TEST(LabwcFaults, TheCompositorGoneEndsTheRunWithStatusOne) {
    START_SESSION(LabwcSession, session, 1);
    expectTheCompositorsEndToEndTheRun(session);
}

struct KwinScaleCase {
    const char* name;
    double scale;
    int width, height;  // logical; the device has scale times as many
};

void PrintTo(const KwinScaleCase& c, std::ostream* out) { *out << c.name; }

class KwinScale : public ::testing::TestWithParam<KwinScaleCase> {};

TEST_P(KwinScale, ShowsTheRenderedPictureInDevicePixels) {
    const KwinScaleCase& c = GetParam();
    START_SESSION(KwinSession, session,
                  KwinOptions{.width = c.width, .height = c.height, .outputs = 1, .scale = c.scale});
    expectTheRenderedPicture(session, kwinGrab(session), "Virtual-0", static_cast<int>(c.width * c.scale),
                             static_cast<int>(c.height * c.scale));
}

INSTANTIATE_TEST_SUITE_P(Lumivex, KwinScale,
                         ::testing::Values(KwinScaleCase{"One", 1, 320, 240}, KwinScaleCase{"Two", 2, 240, 180},
                                           KwinScaleCase{"OneAndAHalf", 1.5, 320, 240}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InputCase {
    const char* name;
    std::vector<std::string> steps;
    bool ends;
    bool output_added_first = false;  // KWin: a second output turned on while lumivex runs
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

const std::string kKeyA = std::to_string(KEY_A), kKeySpace = std::to_string(KEY_SPACE);
const std::vector<std::string> kJitter{"move", "1", "1", "wait", "200", "move", "2", "-1", "wait", "100",
                                       "move", "-1", "2"};

class KwinInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(KwinInput, EndsFullScreenOnlyOnRealInput) {
    const InputCase& c = GetParam();
    // KWin 6 from the Debian 13 root runs nested, with one output.
    const int outputs = compositorRoot().wanted && !c.output_added_first ? 1 : 2;
    START_SESSION(KwinSession, session, KwinOptions{.width = 320, .height = 240, .outputs = outputs});
    if (c.output_added_first) {
        ASSERT_TRUE(session.outputs({"disable", "Virtual-1"})) << session.lastErrors();
    }
    Program saver = session.start({kLumivex, "--fullscreen"});
    sleepFor(1.0);
    if (c.output_added_first) {
        ASSERT_TRUE(session.outputs({"enable", "Virtual-1"})) << session.lastErrors();
        sleepFor(1.0);
        ASSERT_TRUE(running(saver)) << "lumivex ended when an output came";
    }
    ASSERT_TRUE(session.input(c.steps)) << session.lastErrors();
    if (!c.ends) {
        sleepFor(1.0);
        ASSERT_TRUE(running(saver)) << "lumivex ended on " << c.name;
        ASSERT_TRUE(session.input({"key", kKeySpace})) << session.lastErrors();
    }
    Ended ended = session.wait(saver, 5);
    EXPECT_TRUE(ended.exited) << "lumivex went on after " << c.name;
    EXPECT_EQ(ended.status, 0) << ended.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Lumivex, KwinInput,
    ::testing::Values(InputCase{"Key", {"key", kKeyA}, true},
                      InputCase{"Click", {"move", "1", "1", "wait", "200", "click"}, true},
                      InputCase{"Wheel", {"move", "1", "1", "wait", "200", "wheel"}, true},
                      InputCase{"Motion", {"move", "1", "1", "wait", "200", "move", "60", "40"}, true},
                      InputCase{"AbsoluteMotion", {"moveto", "20", "20", "wait", "200", "moveto", "200", "150"}, true},
                      InputCase{"EnterAndJitter", kJitter, false},
                      InputCase{"JitterAfterAnOutputCame", kJitter, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KwinOutputs, AnOutputAddedAndRemovedLeavesThePictureOnTheOther) {
    START_SESSION(KwinSession, session, KwinOptions{.width = 320, .height = 240, .outputs = 2});
    ASSERT_TRUE(session.outputs({"disable", "Virtual-1"})) << session.lastErrors();
    Program saver = session.start({kLumivex, "--fullscreen", "--clock", "1000"}, {"LUMIVEX_TICK_MS=5"});
    sleepFor(1.0);
    ASSERT_TRUE(session.outputs({"enable", "Virtual-1"})) << session.lastErrors();
    expectCoveredWithDotsEverywhere(kwinGrab(session), kTwoKwinOutputs, KwinSession::kBackground);
    ASSERT_TRUE(session.outputs({"disable", "Virtual-1"})) << session.lastErrors();
    sleepFor(1.0);
    ASSERT_TRUE(running(saver)) << "lumivex ended when an output went";
    // Still covered, and still moving.
    OutputPicture first, second;
    ASSERT_TRUE(session.grab("Virtual-0", first));
    sleepFor(0.3);
    ASSERT_TRUE(session.grab("Virtual-0", second));
    EXPECT_EQ(second.count(KwinSession::kBackground), 0) << "the background shows on the remaining output";
    EXPECT_NE(first.pixels, second.pixels) << "the picture stopped on the remaining output";
    ASSERT_TRUE(session.input({"key", kKeyA})) << session.lastErrors();
    Ended ended = session.wait(saver, 5);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 0) << ended.errors;
}

TEST(KwinFaults, TheCompositorGoneEndsTheRunWithStatusOne) {
    START_SESSION(KwinSession, session, KwinOptions{.width = 320, .height = 240});
    expectTheCompositorsEndToEndTheRun(session);
}

// weston has no layer shell and, headless, no seat: lumivex falls back to a
// full-screen toplevel and can only be watched.
TEST(WestonFallback, AFullScreenToplevelHidesTheDesktopAndShowsDots) {
    START_SESSION(WestonSession, session, 320, 240);
    OutputPicture desktop;
    ASSERT_TRUE(session.grab(desktop));
    Program saver = session.start({kLumivex, "--fullscreen", "--clock", "1000"}, {"LUMIVEX_TICK_MS=5"});
    OutputPicture shot;
    bool lit = false;
    for (int round = 0; round < 40 && !lit; ++round) {
        sleepFor(0.25);
        ASSERT_TRUE(session.grab(shot));
        ASSERT_EQ(shot.width, desktop.width);
        if (round < 4) continue;
        int desktop_showing = 0;
        for (std::size_t i = static_cast<std::size_t>(session.panelAbove()) * shot.width; i < shot.pixels.size(); ++i)
            desktop_showing += shot.pixels[i] != kBlack && shot.pixels[i] == desktop.pixels[i];
        if (desktop_showing != 0) keepShot("output", shot);
        ASSERT_EQ(desktop_showing, 0) << "the desktop shows beside lumivex";
        // The picture is black but for its dots.
        lit = shot.count(kBlack) > shot.width * shot.height / 2 && shot.countNot(kBlack) > 0;
    }
    keepShot("output", shot);
    EXPECT_TRUE(lit) << "no dots on black shown; the top left pixel is " << std::hex << shot.at(0, 0);
    kill(saver.pid, SIGTERM);
    Ended ended = session.wait(saver, 5);
    EXPECT_TRUE(ended.exited);
}

TEST(WestonFallback, AtScaleTwoShowsTheRenderedPictureInDevicePixels) {
    START_SESSION(WestonSession, session, 240, 180, 2);
    if (session.panelAbove() > 0) GTEST_SKIP() << "weston 14 places a full-screen window that is not active below its panel";
    expectTheRenderedPicture(
        session, [&session](const std::string&, OutputPicture& shot) { return session.grab(shot); }, "", 480, 360,
        session.panelAbove());
}

// The box around the pixels that differ from the desktop below weston's
// panel (whose clock changes): the window, which has no frame here.
Box changedBox(const OutputPicture& desktop, const OutputPicture& shot, int panel) {
    return boxWhere(shot, panel, [&](int x, int y) { return shot.at(x, y) != desktop.at(x, y); });
}

// Inside the window is the picture lumivex --render makes at its size,
// after the ticks the saver counted or one or two fewer.
TEST(WestonWindow, ShowsTheRenderedPicture) {
    START_SESSION(WestonSession, session, 640, 480);
    OutputPicture desktop;
    ASSERT_TRUE(session.grab(desktop));
    Program saver = session.start({kLumivex, "--window", "240x160", "--clock", "1000"},
                                  {"LUMIVEX_TICK_MS=700", "LUMIVEX_TICK_REPORT=1"});
    sleepFor(2.4);
    OutputPicture shot;
    ASSERT_TRUE(session.grab(shot));
    keepShot("before", desktop);
    keepShot("window", shot);
    kill(saver.pid, SIGTERM);
    Ended ended = session.wait(saver, 5);
    ASSERT_TRUE(ended.exited) << ended.errors;
    const long ticks = reportedTicks(ended.errors);
    ASSERT_GE(ticks, 2) << ended.errors;
    const Box box = changedBox(desktop, shot, 40);
    ASSERT_EQ(box.width, 240);
    ASSERT_EQ(box.height, 160);
    const OutputPicture inside = crop(shot, box);
    ASSERT_GT(inside.count(kBlack), inside.width * inside.height / 2) << "the window is not the picture's black";
    ASSERT_GT(inside.countNot(kBlack), 0) << "no dots in the window";
    bool equal = false;
    for (long n = ticks; n >= ticks - 2 && n >= 1 && !equal; --n)
        equal = rendered(session, box.width, box.height, n).pixels == inside.pixels;
    EXPECT_TRUE(equal) << "the window differs from lumivex --render after " << ticks << " ticks or a little fewer";
}

TEST(WestonFaults, TheCompositorGoneEndsTheRunWithStatusOne) {
    START_SESSION(WestonSession, session, 320, 240);
    expectTheCompositorsEndToEndTheRun(session);
}

// cage shows one full-screen toplevel over its whole layout: the picture
// bounces over both outputs, 2560x720 in all.
TEST(CageFallback, AFullScreenToplevelSpansBothOutputs) {
    START_SESSION(CageSession, session, 2);
    Program saver = session.start({kLumivex, "--fullscreen", "--clock", "1000"},
                                  {"LUMIVEX_TICK_MS=5", "WAYLAND_DEBUG=1"});
    bool lit[2] = {false, false};
    for (int round = 0; round < 40 && !(lit[0] && lit[1]); ++round) {
        sleepFor(0.25);
        for (int i = 0; i < 2; ++i) {
            OutputPicture shot;
            ASSERT_TRUE(session.grab("HEADLESS-" + std::to_string(i + 1), shot));
            ASSERT_EQ(shot.width, 1280);
            lit[i] = lit[i] || shot.countNot(kBlack) > 0;
        }
    }
    kill(saver.pid, SIGTERM);
    Ended ended = session.wait(saver, 5);
    EXPECT_TRUE(lit[0] && lit[1]) << "the dots did not reach both outputs";
    EXPECT_NE(ended.errors.find(".create_buffer(new id wl_buffer@"), std::string::npos) << "nothing drawn";
    EXPECT_NE(ended.errors.find(".configure(2560, 720, "), std::string::npos) << "the toplevel is not the whole layout's size";
}

TEST(CageFaults, TheCompositorGoneEndsTheRunWithStatusOne) {
    START_SESSION(CageSession, session, 1);
    expectTheCompositorsEndToEndTheRun(session);
}

// mutter alone has no layer shell: a full-screen toplevel stands in, seen
// through mutter's ScreenCast, pixel for pixel.
TEST(MutterFullScreen, ShowsTheRenderedPictureOnTheWholeMonitor) {
    START_SESSION(MutterSession, session, 480, 320, true);
    expectTheRenderedPicture(
        session, [&session](const std::string&, OutputPicture& shot) { return session.grab(shot); }, "", 480, 320);
}

class MutterInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(MutterInput, EndsFullScreenOnlyOnRealInput) {
    const InputCase& c = GetParam();
    START_SESSION(MutterSession, session, 480, 320);
    Program saver = session.start({kLumivex, "--fullscreen"});
    sleepFor(1.5);
    ASSERT_TRUE(running(saver)) << "lumivex ended on mutter";
    ASSERT_TRUE(session.input(c.steps)) << session.lastErrors();
    if (!c.ends) {
        sleepFor(1.0);
        ASSERT_TRUE(running(saver)) << "lumivex ended on " << c.name;
        ASSERT_TRUE(session.input({"key", "space"})) << session.lastErrors();
    }
    Ended ended = session.wait(saver, 5);
    EXPECT_TRUE(ended.exited) << "lumivex went on after " << c.name;
    EXPECT_EQ(ended.status, 0) << ended.errors;
}

INSTANTIATE_TEST_SUITE_P(Lumivex, MutterInput,
                         ::testing::Values(InputCase{"Key", {"key", "a"}, true},
                                           InputCase{"Click", {"move", "1", "1", "wait", "200", "click"}, true},
                                           InputCase{"Motion", {"move", "1", "1", "wait", "200", "move", "60", "40"},
                                                     true},
                                           InputCase{"EnterAndJitter", kJitter, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

int occurrences(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// A layer surface the compositor closes (here as its output goes) is not
// made again, which a compositor closing overlays by policy would answer
// with another close, endlessly; yet an output that comes back gets one.
// (KWin removes the output with the close, so this cannot show a close by
// policy; it shows that the closed surface's slot takes a new output.)
TEST(KwinOutputs, AClosedLayerSurfaceStaysClosedAndAReturningOutputGetsANewOne) {
    START_SESSION(KwinSession, session, KwinOptions{.width = 320, .height = 240, .outputs = 2});
    Program saver = session.start({kLumivex, "--fullscreen"}, {"WAYLAND_DEBUG=1"});
    sleepFor(1.0);
    ASSERT_TRUE(session.outputs({"disable", "Virtual-1"})) << session.lastErrors();
    sleepFor(1.0);
    const std::string after_close = readAll(saver.errors_path);
    ASSERT_TRUE(session.outputs({"enable", "Virtual-1"})) << session.lastErrors();
    sleepFor(1.0);
    const std::string after_return = readAll(saver.errors_path);
    ASSERT_TRUE(running(saver));
    ASSERT_TRUE(session.input({"key", kKeyA})) << session.lastErrors();
    Ended ended = session.wait(saver, 5);
    EXPECT_EQ(ended.status, 0);
    EXPECT_GE(occurrences(after_close, ".closed()"), 1) << "KWin closed no layer surface";
    EXPECT_EQ(occurrences(after_close, ".get_layer_surface("), 2) << "a closed surface was made again";
    EXPECT_EQ(occurrences(after_return, ".get_layer_surface("), 3) << "the output that came back got no surface";
}

}  // namespace
