// lumivex without a display: headless rendering to PNG and GIF files, and
// the command lines it refuses.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/x_session.h"

namespace {

// Three bytes per pixel, red, green, blue, row after row with no padding, so pixels holds width *
// height * 3 bytes after a successful readPng; colouredPixels relies on that packing.
struct Rgb {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

// Goes through libpng's simplified API in two steps: the first reads the header and gives the
// size, the second decodes into the buffer, converting to RGB whatever the file stores. If only
// the second fails, out already has its size but no usable picture.
bool readPng(const std::string& path, Rgb& out) {
    png_image image;
    // libpng refuses an image whose opaque pointer is not null or whose version is not set, so
    // both must be settled before the first read.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // PNG_IMAGE_SIZE depends on the format, which must therefore be set first: 320x240 in RGB
    // gives 230400 bytes.
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which matches the buffer's size.
    return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

void writeTextFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// Counts pixels whose channels are not all equal. Black, white and greys do not count: (10,10,10)
// is skipped, (10,10,11) is counted.
int colouredPixels(const Rgb& image) {
    int count = 0;
    // Testing i + 2 keeps the read inside whole triples and also holds for an empty vector, where
    // size() - 2 would wrap round.
    for (std::size_t i = 0; i + 2 < image.pixels.size(); i += 3)
        if (image.pixels[i] != image.pixels[i + 1] || image.pixels[i + 1] != image.pixels[i + 2]) ++count;
    return count;
}

TEST(RenderPng, TheSameClockGivesTheSameBytesAndShowsDots) {
    std::string first = temporaryFolder() + "/first.png";
    std::string second = temporaryFolder() + "/second.png";
    for (const std::string& path : {first, second}) {
        Finished run = runLumivex({"--render", path, "--size", "320x240", "--ticks", "60", "--clock", "1234"});
        ASSERT_TRUE(run.exited);
        ASSERT_EQ(run.status, 0) << run.errors;
    }
    std::string bytes = readFile(first);
    // Without this, two empty results would compare equal and prove nothing.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, readFile(second));

    Rgb image;
    ASSERT_TRUE(readPng(first, image));
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 240);
    // More than 20 of the 76800 pixels must have a hue, so a blank or purely grey frame fails.
    EXPECT_GT(colouredPixels(image), 20);

    // The seed shows once the first transition (from tick 352) is under way.
    std::string other = temporaryFolder() + "/other.png";
    std::string late = temporaryFolder() + "/late.png";
    runLumivex({"--render", other, "--size", "160x120", "--ticks", "380", "--clock", "1"});
    runLumivex({"--render", late, "--size", "160x120", "--ticks", "380", "--clock", "99999"});
    EXPECT_NE(readFile(other), readFile(late));
}

TEST(RenderGif, KeepsEveryKthFrameWithItsRealTimingAndLoops) {
    std::string path = temporaryFolder() + "/anim.gif";
    // 42 is not a multiple of 4 on purpose of the count below: the last 2 ticks do not fill a step
    // and give no frame.
    Finished run = runLumivex({"--render", path, "--size", "200x150", "--ticks", "42", "--every", "4",
                               "--clock", "5"});
    ASSERT_EQ(run.status, 0) << run.errors;

    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    // Opening reads only the screen header; the frame count, the frames and their extension blocks
    // are filled in by this call.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 200);
    EXPECT_EQ(gif->SHeight, 150);
    ASSERT_EQ(gif->ImageCount, 10);  // ticks 4, 8, ..., 40
    bool loops = false;
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        // GIF delays are in hundredths of a second, so 4 * 50 ms = 200 ms is stored as 20.
        EXPECT_EQ(control.DelayTime, 20) << "frame " << i;  // 4 ticks of 50 ms
    }
    // The loop extension comes before the first frame, so giflib files it there.
    const SavedImage& first = gif->SavedImages[0];
    for (int i = 0; i < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = first.ExtensionBlocks[i];
        // The application block's first part is 11 bytes long and not null-terminated, so its
        // length is checked before memcmp reads it. The loop count comes in a later part and is
        // not checked.
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
            loops = true;
    }
    EXPECT_TRUE(loops);
    // This also frees the saved frames, so first must not be used after it.
    DGifCloseFile(gif, &error);
}

TEST(RenderFailure, AnUnwritableFolderGivesAMessageAndNoFile) {
    std::string path = temporaryFolder() + "/missing-folder/out.png";
    Finished run = runLumivex({"--render", path, "--size", "64x64", "--ticks", "3"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("missing-folder"), std::string::npos) << run.errors;
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

// A fresh folder for one render.
std::string renderFolder(const std::string& name) {
    std::string folder = temporaryFolder() + "/" + name;
    // Does nothing if the folder does not exist; otherwise it clears what an earlier run left,
    // which entriesOf would report as this run's.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    return folder;
}

// Lists bare names, hidden ones included, so a leftover temporary file shows too. A set makes the
// comparison independent of the order in which the directory is read.
std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

TEST(RenderFailure, AMissingFolderIsFoundBeforeAnyTick) {
    // Rendering these ticks would take hours: the run must end at once.
    for (const char* name : {"out.png", "out.gif"}) {
        std::string path = temporaryFolder() + "/missing-folder/" + name;
        Finished run = runLumivex({"--render", path, "--size", "64x64", "--ticks", "10000000"});
        ASSERT_TRUE(run.exited) << name;
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("No such file or directory"), std::string::npos) << run.errors;
    }
}

// The name serves as both test name and folder name, so it must be unique and hold only characters
// GoogleTest accepts in a test name.
struct KillCase {
    const char* name;
    const char* file;
    int signal;
    double after;  // seconds
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KillCase.
void PrintTo(const KillCase& case_, std::ostream* out) { *out << case_.name; }

class KilledRender : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledRender, LeavesNothingBehind) {
    const KillCase& c = GetParam();
    std::string folder = renderFolder(c.name);
    RunningProgram program =
        startLumivex({"--render", folder + "/" + c.file, "--size", "320x240", "--ticks", "10000000"});
    sleepSeconds(c.after);
    // A render that had already ended by itself would make the checks below meaningless; the huge
    // tick count keeps it busy until the signal.
    ASSERT_TRUE(stillRunning(program));
    kill(program.pid, c.signal);
    Finished run = waitForLumivex(program, 20);
    ASSERT_TRUE(run.exited);
    // The shell's convention for death by a signal: 137 for SIGKILL (9), 143 for SIGTERM (15).
    EXPECT_EQ(run.status, 128 + c.signal) << run.errors;
    // SIGKILL cannot be caught, so the program gets no chance to tidy up: a partly written file
    // with a name in this folder would still be here.
    EXPECT_EQ(entriesOf(folder), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Signals, KilledRender,
    ::testing::Values(KillCase{"GifKillAtOnce", "out.gif", SIGKILL, 0.05}, KillCase{"GifKillLater", "out.gif", SIGKILL, 0.8},
                      KillCase{"GifTerm", "out.gif", SIGTERM, 0.4}, KillCase{"GifInt", "out.gif", SIGINT, 0.4},
                      KillCase{"GifHup", "out.gif", SIGHUP, 0.4}, KillCase{"PngKill", "out.png", SIGKILL, 0.4},
                      KillCase{"PngTerm", "out.png", SIGTERM, 0.4}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs once with a link to an existing file and once with a link to a missing one. Links and
// images have separate folders, so a stray file on either side shows up in the final listings.
TEST(RenderTarget, ASymlinkIsWrittenThroughAndKept) {
    for (bool dangling : {false, true}) {
        std::string links = renderFolder(dangling ? "links-dangling" : "links");
        std::string images = renderFolder(dangling ? "images-dangling" : "images");
        std::string real = images + "/real.png";
        // This text is not a PNG, so readPng succeeds below only if the render really replaced it.
        if (!dangling) writeTextFile(real, "old");
        std::filesystem::create_symlink(real, links + "/out.png");
        Finished run = runLumivex({"--render", links + "/out.png", "--size", "64x64", "--ticks", "2"});
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 0) << run.errors;
        // Renaming a finished file onto the link's own path would replace the link with a regular
        // file; this catches that.
        EXPECT_TRUE(std::filesystem::is_symlink(links + "/out.png"));
        Rgb image;
        EXPECT_TRUE(readPng(real, image));
        EXPECT_EQ(entriesOf(links), std::set<std::string>{"out.png"});
        EXPECT_EQ(entriesOf(images), std::set<std::string>{"real.png"});
    }
}

TEST(RenderTarget, AFifoIsRefusedWithStatusOne) {
    std::string folder = renderFolder("fifo");
    // Opening a FIFO for writing normally blocks until someone reads, and nobody reads here, so
    // the program has to notice the file's type instead of waiting.
    ASSERT_EQ(mkfifo((folder + "/out.gif").c_str(), 0644), 0);
    Finished run = runLumivex({"--render", folder + "/out.gif", "--size", "64x64", "--ticks", "2"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("lumivex: cannot write " + folder + "/out.gif: it is not a regular file"),
              std::string::npos)
        << run.errors;
    // The refusal must leave the FIFO in place, neither deleted nor replaced by a picture.
    EXPECT_TRUE(std::filesystem::is_fifo(folder + "/out.gif"));
}

TEST(RenderTarget, TheLongestNameWorks) {
    std::string folder = renderFolder("long");
    // 251 + 4 = 255 bytes, the usual Linux limit for one file name. A temporary name made by
    // adding anything to this one would be too long.
    std::string name = std::string(251, 'n') + ".png";
    Finished run = runLumivex({"--render", folder + "/" + name, "--size", "64x64", "--ticks", "2"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(entriesOf(folder), std::set<std::string>{name});
}

// One refused command line. The message needs to be only a part of standard error, env holds
// NAME=value entries, and cases that need neither of the last two fields leave them out.
struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* message;  // on standard error
    std::vector<std::string> env = {};
    bool needs_wayland = false;  // its message names the Wayland back end
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CommandCase& case_, std::ostream* out)
{
    *out << case_.name;
}

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLine, RefusesWithAClearMessage) {
    const CommandCase& c = GetParam();
#ifndef LUMIVEX_WAYLAND
    // The macro is fixed at build time, so such a case is reported as skipped rather than failing
    // on a message this build cannot give.
    if (c.needs_wayland) GTEST_SKIP() << "built without the Wayland back end (LUMIVEX_WAYLAND=OFF)";
#endif
    Finished run = runLumivex(c.arguments, 20, c.env);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
}

// Status 2 goes with a bad option, setting or back end name, status 1 with a valid request whose
// display cannot be reached. NoDisplay sets no environment of its own, so it relies on runLumivex
// not passing on a DISPLAY. The limits are tested one step outside: 49 against a minimum of 50,
// and 601 against a greatest gap of 600.
INSTANTIATE_TEST_SUITE_P(
    Lumivex, CommandLine,
    ::testing::Values(CommandCase{"Unknown", {"--sparkle"}, 2, "usage: lumivex"},
                      CommandCase{"BadSize", {"--render", "a.png", "--size", "0x10", "--ticks", "1"}, 2, "--size"},
                      CommandCase{"NoDisplay", {"--window"}, 1, "lumivex: DISPLAY is not set"},
                      CommandCase{"SetupDisplayOption", {"/c", "-display", ":4093"}, 1,
                                  "lumivex: the setup dialog needs a display, and ':4093' could not be opened"},
                      CommandCase{"NoCompositorEither", {"--fullscreen"}, 1,
                                  "lumivex: DISPLAY is not set, and no Wayland compositor answers at 'wayland-none'",
                                  {"WAYLAND_DISPLAY=wayland-none"}, true},
                      CommandCase{"UnknownBackend", {"--window"}, 2,
                                  "lumivex: LUMIVEX_BACKEND='gtk' is neither x11 nor wayland", {"LUMIVEX_BACKEND=gtk"}},
                      CommandCase{"DisplayOption", {"--root", "-display", ":4093"}, 1,
                                  "lumivex: cannot open the X display ':4093'"},
                      CommandCase{"WordForWindowSize", {"--window", "abc"}, 2, "lumivex: invalid window size 'abc'"},
                      CommandCase{"SettingBelowTheDialogsRule",
                                  {"--render", "a.png", "--size", "64x64", "--ticks", "1", "-max-size", "49"}, 2,
                                  "lumivex: --max-size must be 50 or more, not 49"},
                      CommandCase{"SettingAgainstTheFile",
                                  {"--root", "--min-gap", "601"}, 2,
                                  "lumivex: --min-gap 601 must not be more than the greatest gap, 600 (from "
                                  "CONTROL.INI)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
