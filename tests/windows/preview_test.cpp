// Lumivex.scr /p HWND, /c with a missing window and the modes that end at
// once, under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/windows/wine_support.h"

namespace {

// Starts the real saver as a separate process and watches it from outside through its windows and
// its exit status. The Preview fixture owns a parent window whose handle goes to the saver in
// decimal; the tests then look for the child that the saver creates in it, resize the parent or
// destroy it. The remaining tests need no parent: they expect an error box for a missing settings
// window and an immediate end for the password mode.
LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// A borderless top-level window for the preview to live in.
class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = plainWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = "LumivexTestParent";
        // When several tests run in one process, later registrations fail because the class
        // already exists. The window can still be created from the first one, so the result is not
        // checked and only the window is asserted.
        RegisterClassA(&windowClass);
        parent = CreateWindowExA(0, "LumivexTestParent", "preview parent", WS_POPUP | WS_VISIBLE,
                                 kParent.left, kParent.top, kParent.right - kParent.left,
                                 kParent.bottom - kParent.top, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
        ASSERT_NE(nullptr, parent);
        pumpFor(200);
    }

    void TearDown() override
    {
        // A test that destroys the parent itself sets it to null, so the handle is not destroyed
        // twice.
        if (parent != nullptr) {
            DestroyWindow(parent);
        }
        pumpFor(200);
    }

    static constexpr RECT kParent = {100, 80, 260, 200};
    HWND parent = nullptr;
};

// Wine shows nothing that a process paints into a child of another process's
// window, so the picture itself cannot be read back here; the window that
// receives it can.
TEST_F(Preview, FillsTheParentsClientAreaAndEndsWithIt)
{
    SaverProcess saver("/p " + std::to_string(reinterpret_cast<std::uintptr_t>(parent)));
    HWND child = nullptr;
    // The lambda stores the handle while it polls, so child is set once the wait succeeds. The
    // assertion ends the test otherwise, before a null child is used.
    ASSERT_TRUE(waitFor([&] { return (child = GetWindow(parent, GW_CHILD)) != nullptr; }));
    DWORD owner = 0;
    GetWindowThreadProcessId(child, &owner);
    // The child must belong to the saver's process although its parent belongs to this one.
    EXPECT_EQ(saver.processId(), owner);
    EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_CHILD);
    // GW_CHILD gave the child at the top of the Z order, so no next window means that it is the
    // only one.
    EXPECT_EQ(nullptr, GetWindow(child, GW_HWNDNEXT)) << "one preview window";

    RECT client;
    GetClientRect(child, &client);
    // A client rectangle starts at (0,0), so right and bottom are the width and height: 160 and
    // 120 here.
    EXPECT_EQ(kParent.right - kParent.left, client.right);
    EXPECT_EQ(kParent.bottom - kParent.top, client.bottom);
    RECT placed;
    GetWindowRect(child, &placed);
    // GetWindowRect answers in screen coordinates. The parent has no border, so a child at its
    // client origin lies exactly at the parent's own corner, (100,80).
    EXPECT_EQ(kParent.left, placed.left);
    EXPECT_EQ(kParent.top, placed.top);

    pumpFor(2000);
    EXPECT_TRUE(saver.running());
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(nullptr, findDialog("Error")) << "no error box on a small preview";

    // Destroying the parent takes its child windows with it, and the saver must answer that by
    // ending with status 0.
    DestroyWindow(parent);
    parent = nullptr;
    EXPECT_EQ(0, saver.waitForExit(20000));
}

// The parent's owner resizes it: the preview follows within a few ticks,
// and the saver takes each new size (the driver's WM_SIZE: the picture's
// side and place follow, as the driver's own tests show) without a word.
TEST_F(Preview, FollowsItsParentsSize)
{
    SaverProcess saver("/p " + std::to_string(reinterpret_cast<std::uintptr_t>(parent)));
    HWND child = nullptr;
    ASSERT_TRUE(waitFor([&] { return (child = GetWindow(parent, GW_CHILD)) != nullptr; }));
    // The sizes grow, shrink and then change shape, so a preview that handles only one direction
    // fails.
    const struct {
        int width, height;
    } sizes[] = {{320, 240}, {96, 72}, {200, 100}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        // SWP_NOMOVE makes the two zeros for the position ignored; the parent stays at (100,80),
        // which the placement checks below rely on.
        SetWindowPos(parent, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client = {};
        EXPECT_TRUE(waitFor(
            [&] {
                // The rectangle is captured by reference, so a failure message shows the last size
                // seen.
                GetClientRect(child, &client);
                return client.right == size.width && client.bottom == size.height;
            },
            5000))
            << "the preview is " << client.right << " x " << client.bottom;
        RECT placed;
        GetWindowRect(child, &placed);
        EXPECT_EQ(kParent.left, placed.left);
        EXPECT_EQ(kParent.top, placed.top);
        pumpFor(300);
    }
    EXPECT_TRUE(saver.running());
    EXPECT_EQ(nullptr, findDialog("Error"));
}

TEST_F(Preview, InvalidWindowsEndTheProgramWithoutAWindow)
{
    // The three ways to have no usable window: none named, a number expected to match no window,
    // and a text that is no number and so reads as window 0.
    const char* arguments[] = {"/p", "/p 4242424", "-P:none"};
    for (const char* argument : arguments) {
        SCOPED_TRACE(argument);
        SaverProcess saver(argument);
        const long status = saver.waitForExit(20000);
        EXPECT_NE(0, status);
        // Status -1 is kept apart from a real failure status, so a saver that hangs does not pass
        // as one that refused.
        EXPECT_NE(-1, status) << "still running";
    }
    // The saver must not fall back to its settings dialog, nor attach itself to the fixture's
    // parent, which was not named to it.
    EXPECT_EQ(nullptr, findDialog("Lumivex Screen Saver Setup"));
    EXPECT_EQ(nullptr, GetWindow(parent, GW_CHILD));
}

// Unlike the preview mode above, a settings call with a bad window must explain itself in a box
// before it ends. "-C:none" is reported as window 0, the value that unreadable text gets.
TEST(ConfigureForAMissingWindow, SaysWhyThenEndsWithStatusOne)
{
    const struct {
        const char* arguments;
        const char* text;
    } cases[] = {
        {"/c:4242424", "Cannot open the settings: the command line names window 4242424, "
                       "which does not exist."},
        {"-C:none", "Cannot open the settings: the command line names window 0, "
                    "which does not exist."},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.arguments);
        SaverProcess saver(entry.arguments);
        HWND box = nullptr;
        ASSERT_TRUE(waitFor([&] { return (box = findDialog("Error")) != nullptr; }));
        const std::vector<std::string> statics = childTexts(box, "Static");
        // One static control must hold exactly this sentence; other statics in the box are
        // allowed.
        EXPECT_NE(statics.end(), std::find(statics.begin(), statics.end(), entry.text));
        EXPECT_TRUE(saver.running()) << "the box waits for the user";
        // This is the message an OK button sends. Posting it returns at once instead of waiting
        // for the other process to handle it.
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(1, saver.waitForExit(20000));
        EXPECT_EQ(nullptr, findDialog("Lumivex Screen Saver Setup"));
    }
}

TEST(ChangePassword, EndsAtOnceWithStatusZero)
{
    // The number after "-A" must make no difference: both spellings end with status 0.
    for (const char* argument : {"/a", "-A 12345"}) {
        SCOPED_TRACE(argument);
        SaverProcess saver(argument);
        EXPECT_EQ(0, saver.waitForExit(20000));
    }
}

} // namespace
