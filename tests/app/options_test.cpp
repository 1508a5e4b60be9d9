/*
 * Feeds command lines to parseOptions and checks either the options it fills in or the message it
 * refuses with. Most cases are rows of three tables, for modes, refusals and idle modes, each run
 * by one parameterised test; a new case usually needs just a new row. The PrintTo overloads make a
 * failing row show its arguments. parseWindowId is also called directly for its number range.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The views point at string literals, which live as long as the program, so their characters
// remain valid after args is gone.
ParsedOptions parse(std::vector<std::string_view> args) { return parseOptions(args); }

TEST(Options, NoArgumentIsAnEightHundredBySixHundredWindow) {
    ParsedOptions p = parse({});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.mode, RunMode::window);
    EXPECT_EQ(p.options.width, 800);
    EXPECT_EQ(p.options.height, 600);
    EXPECT_FALSE(p.options.clock_seconds);
}

// One accepted command line with the mode and window id it must give. Rows whose mode takes no
// window expect an id of 0.
struct ModeCase {
    std::vector<std::string_view> args;
    RunMode mode;
    std::uint32_t window_id;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModeCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ModeCase& case_, std::ostream* out)
{
    for (const std::string_view arg : case_.args)
        *out << arg << ' ';
}

class Modes : public ::testing::TestWithParam<ModeCase> {};

// Both fields are checked for each row, so a mode that takes no window must also leave window_id
// at 0.
TEST_P(Modes, AreRecognised) {
    ParsedOptions p = parse(GetParam().args);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.mode, GetParam().mode);
    EXPECT_EQ(p.options.window_id, GetParam().window_id);
}

// The rows cover one dash, two dashes and the slash forms, with /s in either case. A value may
// follow as the next argument, after an equals sign, or after a colon as in /p:78. Ids may be
// decimal or hexadecimal with either case of x, so 0X10 is 16. The number in /c:1234 is accepted
// but does not reach window_id.
INSTANTIATE_TEST_SUITE_P(
    Options, Modes,
    ::testing::Values(ModeCase{{"--window"}, RunMode::window, 0}, ModeCase{{"/s"}, RunMode::fullscreen, 0},
                      ModeCase{{"/S"}, RunMode::fullscreen, 0}, ModeCase{{"--fullscreen"}, RunMode::fullscreen, 0},
                      ModeCase{{"--window-id", "4242"}, RunMode::window_id, 4242},
                      ModeCase{{"-window-id", "0x2a00003"}, RunMode::window_id, 0x2a00003},
                      ModeCase{{"--window-id=0X10"}, RunMode::window_id, 16},
                      ModeCase{{"/p", "77"}, RunMode::window_id, 77},
                      ModeCase{{"/p:78"}, RunMode::window_id, 78}, ModeCase{{"--root"}, RunMode::root, 0},
                      ModeCase{{"-root"}, RunMode::root, 0}, ModeCase{{"/c"}, RunMode::configure, 0},
                      ModeCase{{"/c:1234"}, RunMode::configure, 0}, ModeCase{{"--help"}, RunMode::help, 0},
                      ModeCase{{"--version"}, RunMode::version, 0}, ModeCase{{"-window"}, RunMode::window, 0},
                      // XScreenSaver's preview: the window id wins over the root, in either order.
                      ModeCase{{"--root", "--window-id", "0x400DB4"}, RunMode::window_id, 0x400DB4},
                      ModeCase{{"-window-id", "9", "-root"}, RunMode::window_id, 9}));

// -visual takes a value, so 0x21 must be consumed with it instead of being read as an argument of
// its own; --visual=default carries its value in the same word. Of all these options, the mode and
// the display are what is checked afterwards.
TEST(Options, XScreenSaversHackOptionsAreAcceptedAndTheDisplayKept) {
    ParsedOptions p = parse({"-root", "-install", "-noinstall", "-visual", "0x21", "--fps", "-no-fps",
                             "--visual=default", "-display", ":7"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.mode, RunMode::root);
    EXPECT_EQ(p.options.display, ":7");
}

// Parsing checks each number by itself: a largest gap of 0 passes beside a smallest gap of 5.
// 2147483647 is the largest signed 32-bit value, and the refusal table has the next one up.
TEST(Options, TheFiveSettingsTakeOneDashOrTwo) {
    ParsedOptions p = parse({"-min-frames", "10", "--max-frames=40", "--min-gap", "5", "-max-gap", "0",
                             "--max-size", "2147483647"});
    ASSERT_TRUE(p.ok) << p.error;
    const SettingOptions& s = p.options.settings;
    EXPECT_EQ(s.frames_min, 10);
    EXPECT_EQ(s.frames_max, 40);
    EXPECT_EQ(s.gap_min, 5);
    EXPECT_EQ(s.gap_max, 0);  // the rules are checked against the other settings later
    EXPECT_EQ(s.picture_max, 2147483647);
    EXPECT_TRUE(s.any());
    // With no setting on the command line, any() must be false even though another option was
    // given.
    EXPECT_FALSE(parse({"--root"}).options.settings.any());
}

TEST(Options, WindowSizeAndClock) {
    ParsedOptions p = parse({"--window", "320x200", "--clock", "1700000000"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.width, 320);
    EXPECT_EQ(p.options.height, 200);
    // Asserted first because the next line dereferences the value, which is absent unless --clock
    // was given.
    ASSERT_TRUE(p.options.clock_seconds);
    EXPECT_EQ(*p.options.clock_seconds, 1700000000);
    // The size is optional: what follows --window may be the next option.
    p = parse({"--window", "--clock", "0"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.width, 800);
    // Zero is a valid time and must not be confused with no --clock at all.
    EXPECT_EQ(*p.options.clock_seconds, 0);
}

// The image format comes from the file's extension, whatever its case, as a.GIF shows. The second
// command line puts the options in another order, joins the values with equals signs, and shows
// that 0 ticks and a 1x1 picture are accepted.
TEST(Options, RenderTakesFileSizeTicksAndEvery) {
    ParsedOptions p = parse({"--render", "out/a.GIF", "--size", "64x48", "--ticks", "10", "--every", "2"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.mode, RunMode::render);
    EXPECT_EQ(p.options.render_file, "out/a.GIF");
    EXPECT_EQ(p.options.image_format, ImageFormat::gif);
    EXPECT_EQ(p.options.width, 64);
    EXPECT_EQ(p.options.height, 48);
    EXPECT_EQ(p.options.ticks, 10);
    EXPECT_EQ(p.options.every, 2);
    p = parse({"--ticks=0", "--size=1x1", "--render=x.png"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.image_format, ImageFormat::png);
    EXPECT_EQ(p.options.ticks, 0);
}

// A command line that must be refused and a fragment the error must contain. A fragment is enough,
// so the rest of the wording can change without touching the row.
struct BadCase {
    std::vector<std::string_view> args;
    const char* message;
};

void PrintTo(const BadCase& case_, std::ostream* out)
{
    for (const std::string_view arg : case_.args)
        *out << arg << ' ';
}

class Refused : public ::testing::TestWithParam<BadCase> {};

// The message is streamed out on failure, so a row whose wording no longer matches shows the
// actual text.
TEST_P(Refused, WithAMessageNamingTheProblem) {
    ParsedOptions p = parse(GetParam().args);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.error.find(GetParam().message), std::string::npos) << p.error;
}

// Several rows sit just past a limit: 0x100000000 needs 33 bits, 86401 is one second more than the
// longest idle time, and 2147483648 is one more than a setting can hold. Others are valid options
// in the wrong company, such as --every with a .png file or --lock-after without --idle. One frame
// every 4 ticks gives none in 3 ticks, which is refused too. A bare .png has no name before its
// extension and counts as no usable file.
INSTANTIATE_TEST_SUITE_P(
    Options, Refused,
    ::testing::Values(
        BadCase{{"--sparkle"}, "unknown option '--sparkle'"}, BadCase{{"-s"}, "unknown option"},
        BadCase{{"/x"}, "unknown option"}, BadCase{{"/sx"}, "unknown option"},
        BadCase{{"--window-id"}, "needs a value"}, BadCase{{"--window-id", "0"}, "invalid window id"},
        BadCase{{"--window-id", "-5"}, "invalid window id"}, BadCase{{"--window-id", "12ab"}, "invalid window id"},
        BadCase{{"--window-id", "0x"}, "invalid window id"},
        BadCase{{"--window-id", "0x100000000"}, "invalid window id"}, BadCase{{"/p"}, "needs a value"},
        BadCase{{"--window", "0x600"}, "invalid window size"}, BadCase{{"--window", "9000x10"}, "invalid window size"},
        BadCase{{"--window=800"}, "invalid window size"}, BadCase{{"--clock", "-1"}, "invalid --clock"},
        BadCase{{"--clock", "soon"}, "invalid --clock"}, BadCase{{"--clock"}, "needs a value"},
        BadCase{{"--help=yes"}, "takes no value"}, BadCase{{"/s", "--root"}, "only one mode"},
        BadCase{{"--render", "a.jpg", "--size", "9x9", "--ticks", "1"}, ".png or .gif"},
        BadCase{{"--render", ".png", "--size", "9x9", "--ticks", "1"}, ".png or .gif"},
        BadCase{{"--render", "a.png", "--ticks", "1"}, "needs --size"},
        BadCase{{"--render", "a.png", "--size", "9x9"}, "needs --ticks"},
        BadCase{{"--render", "a.png", "--size", "9x9", "--ticks", "x"}, "invalid --ticks"},
        BadCase{{"--render", "a.png", "--size", "9x9", "--ticks", "4", "--every", "2"}, ".gif file only"},
        BadCase{{"--render", "a.gif", "--size", "9x9", "--ticks", "4", "--every", "0"}, "invalid --every"},
        BadCase{{"--render", "a.gif", "--size", "9x9", "--ticks", "3", "--every", "4"}, "no frame"},
        BadCase{{"--size", "9x9"}, "with --render only"}, BadCase{{"--window", "abc"}, "invalid window size 'abc'"},
        BadCase{{"--root", "--window"}, "only one mode"}, BadCase{{"-visual"}, "needs a value"},
        BadCase{{"-fps=1"}, "takes no value"}, BadCase{{"-display", ""}, "needs a value"},
        BadCase{{"-min-frames", "-1"}, "invalid --min-frames '-1'"},
        BadCase{{"--max-size", "2147483648"}, "invalid --max-size"}, BadCase{{"--min-gap", "1.5"}, "invalid --min-gap"},
        BadCase{{"--max-gap"}, "--max-gap needs a value"},
        BadCase{{"/c", "--max-frames", "50"}, "do not go with /c"}, BadCase{{"--idle"}, "--idle needs a value"},
        BadCase{{"--idle", "0"}, "invalid --idle '0'"}, BadCase{{"--idle", "86401"}, "1 to 86400)"},
        BadCase{{"--idle", "off"}, "invalid --idle 'off'"}, BadCase{{"--idle", "+5"}, "invalid --idle"},
        BadCase{{"--idle-autostart", "5m"}, "1 to 86400, or off"},
        BadCase{{"--idle", "60", "--fullscreen"}, "only one mode"},
        BadCase{{"--idle-autostart", "60", "--max-size", "90"}, "takes the seconds alone"},
        BadCase{{"--lock=now"}, "takes no value"}, BadCase{{"--lock", "--fullscreen"}, "only one mode"},
        BadCase{{"--lock", "--lock-after", "5"}, "with --idle only"},
        BadCase{{"--idle", "60", "--lock-after", "-1"}, "invalid --lock-after"},
        BadCase{{"--idle", "60", "--lock-after", "86401"}, "0 to 86400"}));

// lock_after defaults to -1, the value expected when --lock-after is not given. It has to differ
// from 0, which is a delay the user may ask for.
struct IdleCase {
    std::vector<std::string_view> args;
    RunMode mode;
    int seconds;
    int lock_after = -1;
};

void PrintTo(const IdleCase& case_, std::ostream* out)
{
    for (const std::string_view arg : case_.args)
        *out << arg << ' ';
}

class IdleModes : public ::testing::TestWithParam<IdleCase> {};

// Also checks lock_after_seconds in each row, so the rows that leave it out prove that it stays at
// -1.
TEST_P(IdleModes, TakeTheirSeconds) {
    ParsedOptions p = parse(GetParam().args);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.mode, GetParam().mode);
    EXPECT_EQ(p.options.idle_seconds, GetParam().seconds);
    EXPECT_EQ(p.options.lock_after_seconds, GetParam().lock_after);
}

// The accepted ends of the range are here: 1 and 86400 seconds for --idle, and 0 for --lock-after.
// Turning autostart off is reported as 0 seconds, a number --idle itself refuses. --max-size may
// accompany --idle, while the refusal table rejects it with --idle-autostart. The order of --idle
// and --lock-after does not matter.
INSTANTIATE_TEST_SUITE_P(
    Options, IdleModes,
    ::testing::Values(IdleCase{{"--idle", "300"}, RunMode::idle, 300}, IdleCase{{"-idle=1"}, RunMode::idle, 1},
                      IdleCase{{"--idle", "86400", "--max-size", "90"}, RunMode::idle, 86400},
                      IdleCase{{"--idle-autostart", "600"}, RunMode::idle_autostart, 600},
                      IdleCase{{"--idle-autostart=off"}, RunMode::idle_autostart, 0},
                      IdleCase{{"--idle", "300", "--lock-after", "0"}, RunMode::idle, 300, 0},
                      IdleCase{{"--lock-after=60", "--idle", "300"}, RunMode::idle, 300, 60},
                      IdleCase{{"--lock"}, RunMode::lock, 0}));

// 4294967295 and 0xffffffff are the same number, the largest that 32 bits hold; one more must be
// refused and not wrap round to 0. A sign or a leading blank is refused as well, although the
// usual C conversion functions would skip it.
TEST(Options, WindowIdsAreDecimalOrHexWithinThirtyTwoBits) {
    EXPECT_EQ(parseWindowId("1"), 1u);
    EXPECT_EQ(parseWindowId("4294967295"), 4294967295u);
    EXPECT_EQ(parseWindowId("0xffffffff"), 4294967295u);
    EXPECT_FALSE(parseWindowId("4294967296"));
    EXPECT_FALSE(parseWindowId(""));
    EXPECT_FALSE(parseWindowId("+1"));
    EXPECT_FALSE(parseWindowId(" 1"));
}

}  // namespace
