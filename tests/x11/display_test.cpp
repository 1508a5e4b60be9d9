// lumivex on a private Xvfb: a window, the full screen, an adopted window,
// and the ways each of them ends.
// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/x_session.h"

namespace {

constexpr std::uint32_t kGrey = 0x404040;

// A macro because GTEST_SKIP returns from the function it stands in, which must be the test
// itself. The loop makes it a single statement that takes a semicolon.
#define NEED_X(session)                                 \
    do {                                                \
        if (!(session).ok()) GTEST_SKIP() << (session).why(); \
    } while (false)

// Does what a window manager does when the user clicks the close button: it sends a WM_PROTOCOLS
// message that carries WM_DELETE_WINDOW. No window manager runs here, so the test has to play that
// part.
void sendCloseBox(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is lumivex.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

bool haveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// Synthetic input through XTEST, as a user's would arrive.
void xdotool(const XSession& x, const std::string& arguments) {
    // DISPLAY is set for this one command, so the input goes to the session's private server and
    // not to the display the tests were started from.
    std::string command = "DISPLAY=" + x.name() + " xdotool " + arguments + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The pointer goes over the top left corner first: without a window manager
// the keyboard focus follows it.
void pressKey(const XSession& x, const char* key) { xdotool(x, std::string("mousemove 20 20 key ") + key); }

// Names a case in test listings instead of dumping its bytes.
template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// One way to open and close the window. The fields are set by position in the list of cases, so
// their order matters.
struct WindowCase {
    const char* name;
    int depth;  // of the screen
    bool shared_memory;
    bool close_with_escape;  // else the close box
};

class WindowMode : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowMode, ShowsAMovingPictureOfColouredDotsOnBlackAndEndsWhenAsked) {
    const WindowCase& c = GetParam();
    // Checked before the session is made, so a skipped case starts no server. The cases that use
    // the close box do not need the tool.
    if (c.close_with_escape && !haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    XSession x(640, 480, c.depth);
    NEED_X(x);
    // A black root makes every pixel that is not black part of what lumivex drew, which the box
    // checks below rely on.
    x.paintRoot(0);
    std::vector<std::string> env;
    if (!c.shared_memory) env.push_back("LUMIVEX_NO_SHM=1");
    RunningProgram program = x.start({"--window", "400x300", "--clock", "7"}, env);
    ASSERT_TRUE(x.waitForColour(10)) << "no dots appeared";

    Window window = findWindowNamed(x.display(), "Lumivex");
    ASSERT_NE(window, 0u) << "no window titled Lumivex";
    // Two shots 0.4 seconds apart: each is checked for place and size, and the pair for movement.
    Screenshot first = x.shot();
    sleepSeconds(0.4);
    Screenshot second = x.shot();

    // Everything drawn lies inside the 400x300 window (placed at 0,0 without
    // a window manager), and the dots fit the 75-pixel square picture.
    for (const Screenshot* shot : {&first, &second}) {
        Box all = boxOfDifferent(*shot, 0, 0, 0, shot->width, shot->height);
        ASSERT_FALSE(all.empty());
        // The box's edges are the last pixels inside it, so a window 400 wide at 0 ends at 399.
        // The limit of 75 is a quarter of the window's shorter side, 300 / 4.
        EXPECT_LE(all.right, 399);
        EXPECT_LE(all.bottom, 299);
        EXPECT_LE(all.width(), 75);
        EXPECT_LE(all.height(), 75);
        EXPECT_GT(countColoured(*shot), 20);
    }
    Box a = boxOfDifferent(first, 0, 0, 0, 400, 300);
    Box b = boxOfDifferent(second, 0, 0, 0, 400, 300);
    // A change in either direction is enough, as the picture may happen to move along one axis
    // only.
    EXPECT_TRUE(a.left != b.left || a.top != b.top) << "the picture did not move";

    if (c.close_with_escape)
        pressKey(x, "Escape");
    else
        sendCloseBox(x.display(), window);
    // Status 0 is asked for as well as an end: closing the window is a normal way to finish, not
    // an error.
    Finished end = x.wait(program, 5);
    EXPECT_TRUE(end.exited) << "still running after being closed";
    EXPECT_EQ(end.status, 0) << end.errors;
}

// The four cases share out the depths of 24, 16 and 30 bits, both ways of passing images and both
// ways of closing; they do not form every combination.
INSTANTIATE_TEST_SUITE_P(Lumivex, WindowMode,
                         ::testing::Values(WindowCase{"SharedMemoryCloseBox", 24, true, false},
                                           WindowCase{"PlainImagesEscape", 24, false, true},
                                           WindowCase{"Depth16SharedMemory", 16, true, false},
                                           WindowCase{"Depth30PlainImages", 30, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FullScreen, CoversTheScreenAndEndsWithStatusZeroOnAKey) {
    if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    XSession x;
    NEED_X(x);
    // Where the key press will put the pointer, so that only the key can end it.
    xdotool(x, "mousemove 20 20");
    RunningProgram program = x.start({"/s"});
    ASSERT_TRUE(x.waitForColour(10));
    sleepSeconds(0.3);
    // 640x480 gives a 120-pixel picture.
    Box all = boxOfDifferent(x.shot(), 0, 0, 0, 640, 480);
    // Again a quarter of the shorter side: 480 / 4 = 120.
    EXPECT_LE(all.width(), 120);
    EXPECT_LE(all.height(), 120);
    // A still pointer does not end it; a key does.
    EXPECT_TRUE(stillRunning(program));
    pressKey(x, "a");
    Finished end = x.wait(program, 5);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0) << end.errors;
}

// Moves the pointer twice, by a little and then by a lot; only the second move may end the run.
TEST(FullScreen, EndsOnTheFirstLargeMotionButNotOnJitter) {
    if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    XSession x;
    NEED_X(x);
    // Fixes the starting point before lumivex runs, so that the distances of the later moves are
    // known.
    xdotool(x, "mousemove 100 100");
    RunningProgram program = x.start({"/s"});
    ASSERT_TRUE(x.waitForColour(10));
    sleepSeconds(0.3);
    // Three pixels to the right and two up, from 100,100.
    xdotool(x, "mousemove 103 98");
    // Gives the program time to end if it wrongly takes the small move for a user's return.
    sleepSeconds(0.3);
    EXPECT_TRUE(stillRunning(program)) << "a jitter of three pixels ended it";
    // One motion event, far away.
    xdotool(x, "mousemove 500 400");
    Finished end = x.wait(program, 3);
    EXPECT_TRUE(end.exited) << "a large motion left it running";
    EXPECT_EQ(end.status, 0) << end.errors;
}

// One way of telling lumivex which window to draw into. The arguments come from a function because
// the window's id is known only once the test has made the window.
struct AdoptCase {
    const char* name;
    std::vector<std::string> (*arguments)(Window);
    bool through_environment;  // XSCREENSAVER_WINDOW with --root
};

// The two spellings of a window id that the cases hand over; hex() is also used for the
// environment variable.
std::string decimal(Window w) { return std::to_string(static_cast<unsigned long>(w)); }
std::string hex(Window w) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(w));
    return text;
}

class AdoptedWindow : public ::testing::TestWithParam<AdoptCase> {};

// The window belongs to the test's own connection, so lumivex must keep to an area it did not
// create and notice when that area goes away.
TEST_P(AdoptedWindow, DrawsOnlyInsideItAndEndsWhenItIsDestroyed) {
    const AdoptCase& c = GetParam();
    XSession x;
    NEED_X(x);
    // Grey is neither the black of the picture's ground nor a dot's colour, so anything drawn
    // outside the window shows up as a changed pixel.
    x.paintRoot(kGrey);
    const int left = 200, top = 150, width = 240, height = 180;
    Window target = x.createWindow(left, top, width, height, 0x606060);
    std::vector<std::string> env;
    // In this case the command line is only -root, and the window reaches lumivex through the
    // variable alone.
    if (c.through_environment) env.push_back("XSCREENSAVER_WINDOW=" + hex(target));
    RunningProgram program = x.start(c.arguments(target), env);
    ASSERT_TRUE(x.waitForColour(10)) << "no dots appeared";
    sleepSeconds(0.5);

    Screenshot shot = x.shot();
    // Looks at every pixel of the screen and stops at the first one outside the window that is no
    // longer the root's grey.
    for (int y = 0; y < shot.height; ++y)
        for (int x0 = 0; x0 < shot.width; ++x0) {
            bool inside = x0 >= left && x0 < left + width && y >= top && y < top + height;
            if (!inside) {
                ASSERT_EQ(shot.at(x0, y), kGrey) << "drawn outside the window at " << x0 << "," << y;
            }
        }
    // The window was painted black; the picture never reaches its last row and column.
    EXPECT_EQ(shot.at(left + width - 1, top + height - 1), 0u);
    // Measured against black and only within the window, so the box holds just the dots. An empty
    // box would mean that the shot caught nothing drawn.
    Box dots = boxOfDifferent(shot, 0, left, top, width, height);
    ASSERT_FALSE(dots.empty());
    EXPECT_LE(dots.width(), 45);  // 240x180 gives a 45-pixel picture

    XDestroyWindow(x.display(), target);
    // Sends the request off and waits until the server has handled it, so the time limit below
    // starts after the window is really gone.
    XSync(x.display(), False);
    Finished end = x.wait(program, 3);
    EXPECT_TRUE(end.exited) << "left running after its window was destroyed";
    EXPECT_EQ(end.status, 0) << end.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Lumivex, AdoptedWindow,
    ::testing::Values(
        AdoptCase{"WindowIdDecimal", [](Window w) { return std::vector<std::string>{"--window-id", decimal(w)}; },
                  false},
        AdoptCase{"XScreenSaverStyleHex", [](Window w) { return std::vector<std::string>{"-window-id", hex(w)}; },
                  false},
        AdoptCase{"WindowsPreview", [](Window w) { return std::vector<std::string>{"/p", decimal(w)}; }, false},
        AdoptCase{"RootWithXScreenSaverWindow", [](Window) { return std::vector<std::string>{"-root"}; }, true},
        // The preview of XScreenSaver's settings program: the window id wins over -root.
        AdoptCase{"XScreenSaverPreview",
                  [](Window w) {
                      // The options around the id must neither stop the run nor move the drawing
                      // elsewhere. The same limit of 45 pixels holds for this case too, although a
                      // size of 50 is given.
                      return std::vector<std::string>{"--root", "--window-id", hex(w), "-install", "-fps",
                                                      "-visual", "default", "-min-gap", "20", "-max-size", "50"};
                  },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// A command line or environment with an unusable window id, and a part of the message it must lead
// to.
struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> env;
    const char* message;
};

class BadWindowId : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BadWindowId, ExitsWithStatusTwoAndSaysWhy) {
    const RefusalCase& c = GetParam();
    XSession x;
    NEED_X(x);
    RunningProgram program = x.start(c.arguments, c.env);
    Finished end = x.wait(program, 5);
    ASSERT_TRUE(end.exited);
    // Status 2 stands for wrong arguments; a display that cannot be used or is lost gives 1 in the
    // tests below.
    EXPECT_EQ(end.status, 2);
    // Only a part of the text is looked for, so the message may say more around it.
    EXPECT_NE(end.errors.find(c.message), std::string::npos) << end.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Lumivex, BadWindowId,
    ::testing::Values(RefusalCase{"NoSuchWindow", {"--window-id", "0x7ffff0"}, {}, "no window 0x7ffff0"},
                      RefusalCase{"NotANumber", {"-window-id", "banana"}, {}, "invalid window id"},
                      RefusalCase{"Missing", {"--window-id"}, {}, "needs a value"},
                      RefusalCase{"Zero", {"/p", "0"}, {}, "invalid window id"},
                      RefusalCase{"BadEnvironment", {"--root"}, {"XSCREENSAVER_WINDOW=banana"}, "not a window id"}),
    [](const auto& info) { return std::string(info.param.name); });

// One mode of running; the function gets the test's window but only the case that passes an id
// uses it.
struct EightBitCase {
    const char* name;
    std::vector<std::string> (*arguments)(Window own_window);
};

class EightBitDisplay : public ::testing::TestWithParam<EightBitCase> {};

TEST_P(EightBitDisplay, EveryModeEndsWithStatusOneAndOneMessage) {
    // A screen of depth 8 has a PseudoColor visual, whose pixels are indexes into a colour table
    // and not colours themselves.
    XSession x(320, 240, 8);
    NEED_X(x);
    Window own = x.createWindow(10, 10, 100, 80, 0);
    RunningProgram program = x.start(GetParam().arguments(own));
    Finished end = x.wait(program, 5);
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.status, 1) << end.errors;
    // The whole error output is compared, so a second message, or an extra line from Xlib, would
    // fail the test.
    EXPECT_EQ(end.errors,
              "lumivex: cannot draw with a PseudoColor visual of depth 8 (8 bits per pixel): lumivex needs a "
              "TrueColor visual of 16 or 32 bits per pixel\n");
}

INSTANTIATE_TEST_SUITE_P(
    Lumivex, EightBitDisplay,
    ::testing::Values(EightBitCase{"Window", [](Window) { return std::vector<std::string>{"--window"}; }},
                      EightBitCase{"FullScreen", [](Window) { return std::vector<std::string>{"--fullscreen"}; }},
                      EightBitCase{"Root", [](Window) { return std::vector<std::string>{"--root"}; }},
                      EightBitCase{"WindowId",
                                   [](Window w) { return std::vector<std::string>{"--window-id", hex(w)}; }}),
    [](const auto& info) { return std::string(info.param.name); });

// System V segments made by the process pid (the cpid column).
int segmentsMadeBy(pid_t pid) {
    // The kernel's table has one line for each segment in existence, with the creator's process id
    // in its fifth column.
    std::istringstream table(readFile("/proc/sysvipc/shm"));
    std::string line;
    std::getline(table, line);  // the header
    int count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string key, id, perms, size;
        long creator = 0;
        // The count goes up only if all five fields could be read, so a malformed line is passed
        // over.
        if (fields >> key >> id >> perms >> size >> creator && creator == pid) ++count;
    }
    return count;
}

// One kind of shared memory. The flag says which kind the environment is meant to select, and so
// which trace the test looks for.
struct SharedMemoryCase {
    const char* name;
    std::vector<std::string> env;
    bool system_v;
};

class SharedMemory : public ::testing::TestWithParam<SharedMemoryCase> {};

TEST_P(SharedMemory, IsUsedAndNothingIsLeftWhenTheServerDiesDuringStartUp) {
    const SharedMemoryCase& c = GetParam();
    if (c.system_v) {
        // Tries the smallest useful request to learn whether the system allows such segments at
        // all, then removes the segment at once so that the probe itself leaves nothing.
        int probe = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
        if (probe < 0) GTEST_SKIP() << "this system makes no System V shared memory";
        shmctl(probe, IPC_RMID, nullptr);
        // Without the table the count would stay at 0, and the checks for leftovers would pass
        // without having looked at anything.
        if (readFile("/proc/sysvipc/shm").empty()) GTEST_SKIP() << "no /proc/sysvipc/shm";
    }
    {
        // The kind of memory asked for is what the run uses.
        XSession x(320, 240);
        NEED_X(x);
        RunningProgram program = x.start({"--window", "320x240"}, c.env);
        ASSERT_TRUE(x.waitForColour(10));
        // A System V segment is found by its creator in the kernel's table; a memory file has no
        // entry there and is found by its name in the process's own memory map. Both are looked
        // for while the program still runs, since the map vanishes with it.
        if (c.system_v)
            EXPECT_GE(segmentsMadeBy(program.pid), 1);
        else
            EXPECT_NE(readFile("/proc/" + std::to_string(program.pid) + "/maps").find("memfd:lumivex-image"),
                      std::string::npos);
        x.killServer();
        const pid_t pid = program.pid;
        EXPECT_TRUE(x.wait(program, 3).exited);
        // The table keeps the creator's id after that process has ended, so a segment left behind
        // would still be counted here.
        EXPECT_EQ(segmentsMadeBy(pid), 0);
    }
    // The server dies before, while and after the images are attached.
    for (double delay : {0.0, 0.03, 0.08, 0.15, 0.3}) {
        SCOPED_TRACE(delay);
        XSession x(320, 240);
        NEED_X(x);
        RunningProgram program = x.start({"--window", "320x240"}, c.env);
        // A fixed pause in place of a wait for dots, as the server is meant to go away possibly
        // before anything is drawn.
        sleepSeconds(delay);
        x.killServer();
        const pid_t pid = program.pid;
        Finished end = x.wait(program, 3);
        // No status is asked for: how far the start had come differs from run to run, and only the
        // end and the clean-up must hold at every delay.
        EXPECT_TRUE(end.exited) << "left running without its display";
        EXPECT_EQ(segmentsMadeBy(pid), 0) << "a shared-memory segment outlived the run";
    }
}

INSTANTIATE_TEST_SUITE_P(Lumivex, SharedMemory,
                         ::testing::Values(SharedMemoryCase{"MemoryFile", {}, false},
                                           SharedMemoryCase{"SystemV", {"LUMIVEX_SYSV_SHM=1"}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers the loss of the server in the middle of a run, where the user must get a message and
// status 1, not an endless process.
TEST(LostDisplay, EndsTheProgramWithAMessage) {
    XSession x;
    NEED_X(x);
    RunningProgram program = x.start({"--window", "320x240"});
    // Waiting for dots makes sure that the connection was up and in use, so the message is about
    // losing it and not about failing to open it.
    ASSERT_TRUE(x.waitForColour(10));
    x.killServer();
    Finished end = x.wait(program, 3);
    EXPECT_TRUE(end.exited) << "left running without its display";
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.errors.find("lost the connection"), std::string::npos) << end.errors;
}

}  // namespace
