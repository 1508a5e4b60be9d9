// Lumivex.scr /c under Wine: the setup dialog, its checks and the user's
// CONTROL.INI.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "tests/windows/wine_support.h"

namespace {

const char kSetupCaption[] = "Lumivex Screen Saver Setup";
const char kAboutCaption[] = "About Lumivex Screen Saver";

// The text of the five edit boxes, kept as strings so that entries such as "abc" or "-5" can be
// typed and compared exactly as they stand. The struct owns nothing: the characters it points to
// must outlive it.
struct BoxValues {
    const char* framesMin;
    const char* framesMax;
    const char* delayMin;
    const char* delayMax;
    const char* maxSize;
};

// Starts each test with neither settings file present, and offers the steps the tests share: open
// the dialog, read or fill its boxes, and answer its refusal. The tests act on the dialog from
// another process, so they wait for each effect instead of assuming it.
class SetupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The results are ignored because a missing file is the usual case. Both places have to be
        // emptied, as a file left in either could change the values the dialog opens with.
        DeleteFileA(controlIniPath().c_str());
        DeleteFileA(userIniPath().c_str());
    }

    // The other Wine tests run with the default settings.
    void TearDown() override { SetUp(); }

    HWND open(SaverProcess& saver)
    {
        // Also stops waiting when the saver has ended or never started, so such a run gives null
        // at once and not after the full 20 seconds. Callers must check for null before using the
        // dialog.
        HWND dialog = nullptr;
        waitFor([&] { return (dialog = findDialog(kSetupCaption)) != nullptr || !saver.running(); });
        return dialog;
    }

    static BoxValues shown(HWND dialog)
    {
        // Static, so that the returned pointers stay valid after the return. The next call
        // overwrites the texts, so only one result can be in use at a time.
        static std::string texts[5];
        const int ids[5] = {IDC_FRAMES_MIN, IDC_FRAMES_MAX, IDC_DELAY_MIN, IDC_DELAY_MAX,
                            IDC_MAX_SIZE};
        for (int i = 0; i < 5; ++i) {
            texts[i] = itemText(dialog, ids[i]);
        }
        return {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(),
                texts[4].c_str()};
    }

    static void expectShown(HWND dialog, const BoxValues& expected)
    {
        // The expectations compare characters, not pointers, and do not stop at the first
        // difference, so one run reports each box that is wrong.
        const BoxValues actual = shown(dialog);
        EXPECT_STREQ(expected.framesMin, actual.framesMin);
        EXPECT_STREQ(expected.framesMax, actual.framesMax);
        EXPECT_STREQ(expected.delayMin, actual.delayMin);
        EXPECT_STREQ(expected.delayMax, actual.delayMax);
        EXPECT_STREQ(expected.maxSize, actual.maxSize);
    }

    static void fill(HWND dialog, const BoxValues& values)
    {
        // Sets all five boxes, so nothing from an earlier row of values stays behind.
        setItemText(dialog, IDC_FRAMES_MIN, values.framesMin);
        setItemText(dialog, IDC_FRAMES_MAX, values.framesMax);
        setItemText(dialog, IDC_DELAY_MIN, values.delayMin);
        setItemText(dialog, IDC_DELAY_MAX, values.delayMax);
        setItemText(dialog, IDC_MAX_SIZE, values.maxSize);
    }

    // The refusal box: owned by the dialog, titled "Error", one OK button.
    static void expectRefusedAndDismiss(HWND dialog)
    {
        // An ASSERT that fails in here leaves only this helper; the calling test goes on with its
        // next step.
        HWND box = nullptr;
        ASSERT_TRUE(waitFor([&] { return (box = findDialog("Error", dialog)) != nullptr; }));
        // Looks through all the static controls, since a message box can hold others besides its
        // text, such as an icon.
        const std::vector<std::string> statics = childTexts(box, "Static");
        bool hasText = false;
        for (const std::string& text : statics) {
            hasText = hasText || text == "Illegal parameters!";
        }
        EXPECT_TRUE(hasText);
        EXPECT_EQ(std::vector<std::string>{"OK"}, childTexts(box, "Button"));
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        // The box must be gone before the next refusal is awaited, or the search by caption and
        // owner could find this old one again.
        ASSERT_TRUE(waitFor([&] { return !IsWindow(box); }));
        EXPECT_TRUE(IsWindowVisible(dialog));
    }
};

// In terms of the stored keys, 30 is MorphSteps and 90 is MorphSteps plus a MorphDelay of 60.
const BoxValues kDefaults = {"30", "90", "350", "600", "300"};

// The section's keys in file order, with their values.
std::vector<std::string> storedKeys()
{
    // A file that cannot be opened reads as empty, so it ends below like a file without the
    // section: with no keys.
    const std::string text = readFile(userIniPath());
    std::vector<std::string> keys;
    const size_t section = text.find("[Screen Saver.Lumivex]");
    if (section == std::string::npos) {
        return keys;
    }
    // Stands on the newline before each entry. The walk ends at the next section's bracket or at
    // the end of the text.
    size_t line = text.find('\n', section);
    while (line != std::string::npos && line + 1 < text.size() && text[line + 1] != '[') {
        // Stopping at either character keeps the carriage return out of the entry. On a last line
        // without a line end the position is npos, and substr then takes the rest of the text. A
        // blank line gives an empty entry, which is skipped.
        const size_t end = text.find_first_of("\r\n", line + 1);
        const std::string entry = text.substr(line + 1, end - line - 1);
        if (!entry.empty()) {
            keys.push_back(entry);
        }
        line = text.find('\n', line + 1);
    }
    return keys;
}

TEST_F(SetupDialog, OpensCentredWithDefaultsAndCancelSavesNothing)
{
    SaverProcess saver("/c");
    HWND dialog = open(saver);
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(isCentredOnScreen(dialog));
    expectShown(dialog, kDefaults);

    pressButton(dialog, IDC_CANCEL);
    EXPECT_EQ(0, saver.waitForExit(20000));
    // SetUp removed both files, so one found here was written by this run.
    EXPECT_FALSE(fileExists(userIniPath()));
    EXPECT_FALSE(fileExists(controlIniPath()));
}

TEST_F(SetupDialog, ShowsStoredValuesAsUnsignedNumbers)
{
    // writeFile does not create folders. When the folder exists already the call merely fails.
    CreateDirectoryA(userSettingsFolder().c_str(), nullptr);
    // Traced to the boxes: MorphSteps=10 is the least number of frames and 10 + 5 = 15 the
    // greatest; -5 wraps to 4294967296 - 5 = 4294967291; 250px is read up to its first non-digit,
    // as 250.
    writeFile(userIniPath(), "[Screen Saver.Lumivex]\r\nDelayMin=-5\r\nDelayMax=700\r\n"
                                "MorphDelay=5\r\nMorphSteps=10\r\nMaxSize=250px\r\n");
    SaverProcess saver("-C");
    HWND dialog = open(saver);
    ASSERT_NE(nullptr, dialog);
    expectShown(dialog, {"10", "15", "4294967291", "700", "250"});
}

TEST_F(SetupDialog, RefusesIllegalValuesAndStaysOpen)
{
    // Each row leaves the defaults only where it becomes illegal. Several sit just past a limit:
    // delays of 401 to 400 are refused while 400 to 400 is accepted in the test of the six keys,
    // and a size of 49 is refused while 50 is accepted there.
    const BoxValues refused[] = {
        {"30", "30", "350", "600", "300"},  // a transition must take more than its least frames
        {"0", "90", "350", "600", "300"},   {"30", "90", "0", "600", "300"},
        {"30", "90", "401", "400", "300"},  {"30", "90", "350", "600", "49"},
        {"abc", "90", "350", "600", "300"}, {"30", "abc", "350", "600", "300"},
        {"30", "90", "abc", "600", "300"},  {"30", "90", "350", "abc", "300"},
        {"30", "90", "350", "600", "abc"},  {"30", "4294967295", "350", "600", "300"},
    };
    // One process serves all the rows, so each refusal must also leave the dialog fit for the next
    // attempt.
    SaverProcess saver("/c");
    HWND dialog = open(saver);
    ASSERT_NE(nullptr, dialog);
    for (const BoxValues& values : refused) {
        // Puts the row's values into failure messages, including those from the helpers.
        SCOPED_TRACE(std::string(values.framesMin) + " " + values.framesMax + " " +
                     values.delayMin + " " + values.delayMax + " " + values.maxSize);
        fill(dialog, values);
        pressButton(dialog, IDC_OK);
        expectRefusedAndDismiss(dialog);
        // A refusal must keep what was typed, not put back the earlier or default values.
        expectShown(dialog, values);
    }
    EXPECT_TRUE(saver.running());
    EXPECT_FALSE(fileExists(userIniPath()));
}

// What is typed into the boxes, and the lines the section must then hold, in file order.
struct Accepted {
    BoxValues values;
    std::vector<std::string> stored;
};

TEST_F(SetupDialog, OkStoresTheSixKeysInOrder)
{
    // MorphSteps is the least number of frames and MorphDelay the difference to the greatest: 31 -
    // 30 = 1, the smallest one allowed, and 40 - 12 = 28. DelayCount has no box and is stored as
    // 100. The second case also holds the accepted edges: equal delays and a size of 50.
    const Accepted cases[] = {
        {{"30", "31", "350", "600", "300"},
         {"DelayMin=350", "DelayMax=600", "DelayCount=100", "MorphDelay=1", "MorphSteps=30",
          "MaxSize=300"}},
        {{"12", "40", "400", "400", "50"},
         {"DelayMin=400", "DelayMax=400", "DelayCount=100", "MorphDelay=28", "MorphSteps=12",
          "MaxSize=50"}},
    };
    for (const Accepted& accepted : cases) {
        // Each case needs a new file, because keys already present would keep their old places and
        // hide the order of writing.
        DeleteFileA(userIniPath().c_str());
        SaverProcess saver("/c");
        HWND dialog = open(saver);
        ASSERT_NE(nullptr, dialog);
        fill(dialog, accepted.values);
        pressButton(dialog, IDC_OK);
        // The file is read only after the process has ended, when its writing is finished.
        EXPECT_EQ(0, saver.waitForExit(20000));
        EXPECT_EQ(accepted.stored, storedKeys()) << userIniPath();
    }
}

TEST_F(SetupDialog, ResetShowsDefaultsAndCancelLeavesTheFile)
{
    const std::string before = "[Screen Saver.Lumivex]\r\nDelayMin=5\r\nDelayMax=9\r\n"
                               "DelayCount=3\r\nMorphDelay=7\r\nMorphSteps=2\r\nMaxSize=80\r\n";
    CreateDirectoryA(userSettingsFolder().c_str(), nullptr);
    writeFile(userIniPath(), before);
    SaverProcess saver("/c");
    HWND dialog = open(saver);
    ASSERT_NE(nullptr, dialog);
    // The frames come from MorphSteps=2 and 2 + 7 = 9; the other three are stored as shown.
    expectShown(dialog, {"2", "9", "5", "9", "80"});

    pressButton(dialog, IDC_RESET);
    // The click is only posted, so the test waits for its effect. This box changes from 9 to 90,
    // which tells the reset from the stored state.
    ASSERT_TRUE(waitFor([&] { return itemText(dialog, IDC_FRAMES_MAX) == "90"; }));
    expectShown(dialog, kDefaults);
    pressButton(dialog, IDC_CANCEL);
    EXPECT_EQ(0, saver.waitForExit(20000));
    // Compares the whole file byte for byte, so even DelayCount=3, which no box shows, must be
    // untouched.
    EXPECT_EQ(before, readFile(userIniPath()));
}

TEST_F(SetupDialog, ResetThenOkStoresTheDefaults)
{
    CreateDirectoryA(userSettingsFolder().c_str(), nullptr);
    writeFile(userIniPath(), "[Screen Saver.Lumivex]\r\nMorphDelay=7\r\n");
    SaverProcess saver("/c");
    HWND dialog = open(saver);
    ASSERT_NE(nullptr, dialog);
    // No wait is needed between the two clicks: both are posted to the same window and are taken
    // in that order.
    pressButton(dialog, IDC_RESET);
    pressButton(dialog, IDC_OK);
    EXPECT_EQ(0, saver.waitForExit(20000));
    // A key that is already there keeps its place in the file.
    std::vector<std::string> stored = storedKeys();
    // Sorting leaves the position of the earlier MorphDelay out of the comparison; only the set of
    // lines counts here.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ((std::vector<std::string>{"DelayCount=100", "DelayMax=600", "DelayMin=350",
                                        "MaxSize=300", "MorphDelay=60", "MorphSteps=30"}),
              stored);
}

TEST_F(SetupDialog, AboutBoxClosesOnlyOnOk)
{
    SaverProcess saver("/c");
    HWND dialog = open(saver);
    ASSERT_NE(nullptr, dialog);
    pressButton(dialog, IDC_ABOUT);
    HWND about = nullptr;
    ASSERT_TRUE(waitFor([&] { return (about = findDialog(kAboutCaption, dialog)) != nullptr; }));
    EXPECT_TRUE(isCentredOnScreen(about));

    const std::string text = itemText(about, IDC_ABOUT_TEXT);
    EXPECT_EQ(0u, text.find("Lumivex Screen Saver\r\n")) << text;
    // The expected layout is a title line, a line with the year, an empty line and a last line.
    // The second line starts after the first line break, and blank is the position of the break
    // that ends it.
    const size_t second = text.find("\r\n") + 2;
    const size_t blank = text.find("\r\n", second);
    EXPECT_NE(std::string::npos, text.substr(second, blank - second).find("2026")) << text;
    // The first double line break must be the one ending the second line. Skipping its four
    // characters leads to the last line, after which no further break may come.
    EXPECT_EQ(blank, text.find("\r\n\r\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("\r\n", blank + 4)) << "four lines: " << text;

    // Three ways that must not close the box: the cancel command that Escape sends, the close
    // request, and a command from a control other than OK.
    PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
    PostMessageA(about, WM_CLOSE, 0, 0);
    PostMessageA(about, WM_COMMAND, IDC_ABOUT_TEXT, 0);
    // That nothing happens cannot be waited for, so the posted messages get a second to be handled
    // before the look.
    pumpFor(1000);
    EXPECT_TRUE(IsWindowVisible(about));

    pressButton(about, IDC_OK);
    EXPECT_TRUE(waitFor([&] { return !IsWindow(about); }));
    EXPECT_TRUE(IsWindowVisible(dialog));
    pressButton(dialog, IDC_CANCEL);
    EXPECT_EQ(0, saver.waitForExit(20000));
}

// Steps of standard_account_test.sh, which makes the Windows folder
// unwritable, as it is for a standard account on Windows, and prepares the
// files each step expects.
class StandardAccount : public SetupDialog {
protected:
    // Both are emptied because the inherited ones would delete the files prepared for the step,
    // and afterwards those it leaves behind.
    void SetUp() override {}
    void TearDown() override {}
};

TEST_F(StandardAccount, ReadsTheWindowsFolderFileThenSavesForTheUser)
{
    // With a file of the user's own already there, the values below would not show that the
    // Windows folder's file was read.
    ASSERT_FALSE(fileExists(userIniPath()));
    {
        // The block ends the first run and closes its handles before the second one starts.
        SaverProcess saver("/c");
        HWND dialog = open(saver);
        ASSERT_NE(nullptr, dialog);
        expectShown(dialog, {"10", "15", "200", "210", "120"});
        fill(dialog, {"20", "50", "300", "320", "60"});
        pressButton(dialog, IDC_OK);
        EXPECT_EQ(0, saver.waitForExit(20000));
    }
    EXPECT_EQ((std::vector<std::string>{"DelayMin=300", "DelayMax=320", "DelayCount=100",
                                        "MorphDelay=30", "MorphSteps=20", "MaxSize=60"}),
              storedKeys());

    SaverProcess again("/c");
    HWND dialog = open(again);
    ASSERT_NE(nullptr, dialog);
    // The Windows folder's file gave 10, 15, 200, 210 and 120 before, so these values show that
    // the user's file now wins.
    expectShown(dialog, {"20", "50", "300", "320", "60"});
    pressButton(dialog, IDC_CANCEL);
    EXPECT_EQ(0, again.waitForExit(20000));
}

TEST_F(StandardAccount, AFailedSaveSaysWhyAndKeepsTheDialog)
{
    SaverProcess saver("/c");
    HWND dialog = open(saver);
    ASSERT_NE(nullptr, dialog);
    pressButton(dialog, IDC_OK);
    HWND box = nullptr;
    ASSERT_TRUE(waitFor([&] { return (box = findDialog("Error", dialog)) != nullptr; }));
    const std::string start = "Could not save the settings to " + userIniPath() + ": ";
    // Joins all the static texts, so it does not matter which control holds the message, provided
    // that none before it has text.
    std::string said;
    for (const std::string& text : childTexts(box, "Static")) {
        said += text;
    }
    EXPECT_EQ(0u, said.find(start)) << said;
    // The text must go on after the colon, but the wording of the reason is left open.
    EXPECT_GT(said.size(), start.size()) << "the reason is missing: " << said;
    EXPECT_EQ(std::vector<std::string>{"OK"}, childTexts(box, "Button"));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(waitFor([&] { return !IsWindow(box); }));
    EXPECT_TRUE(IsWindowVisible(dialog));

    pressButton(dialog, IDC_CANCEL);
    EXPECT_EQ(0, saver.waitForExit(20000));
    // The failed save must not leave a partial or empty file either.
    EXPECT_FALSE(fileExists(userIniPath()));
}

} // namespace
