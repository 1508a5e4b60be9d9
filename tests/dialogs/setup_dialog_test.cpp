// The setup dialog's procedure driven through the Linux dialog layer: what
// it shows, which values OK accepts, and what reaches CONTROL.INI.
#include <gtest/gtest.h>

#include <vector>

#include "tests/dialogs/setup_dialog_fixture.h"

namespace {

// The callback runs while the dialog is up, so whatever a test wants to know about the dialog is
// copied into locals there and checked after runSetup has returned.
TEST_F(SetupDialogTest, WithoutAFileShowsTheDefaultsAndFocusesOk) {
    std::string shown;
    int focused = 0;
    INT_PTR result = runSetup([&](HWND dialog, int) {
        shown = shownSettings(dialog);
        focused = lvFocusedDialogItem(dialog);
        lvPressDialogButton(dialog, IDC_CANCEL);
    });
    // The third and fourth numbers are MorphSteps and MorphSteps + MorphDelay, not the two stored
    // values: the defaults 30 and 60 show as 30 and 90.
    EXPECT_EQ(shown, "350 600 30 90 300");
    EXPECT_EQ(focused, IDC_OK);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(settingsFileExists());
}

TEST_F(SetupDialogTest, ShowsAHandEditedNegativeAsItsUnsignedReading) {
    // The stored -5 is read as an unsigned 32-bit number, 4294967296 - 5 = 4294967291. DelayMax
    // and MaxSize are left out and so show their defaults, 600 and 300, while the frame boxes show
    // 7 and 7 + 3 = 10.
    writeSettings("DelayMin=-5\nMorphSteps=7\nMorphDelay=3\n");
    std::string shown;
    runSetup([&](HWND dialog, int) {
        shown = shownSettings(dialog);
        lvPressEscape(dialog);
    });
    EXPECT_EQ(shown, "4294967291 600 7 10 300");
}

TEST_F(SetupDialogTest, OpensCentredOnTheScreen) {
    // This size differs from the 1024 by 768 set afterwards. A dialog centred for that other size
    // would sit 12 pixels further right and 16 higher, and the checks would fail.
    lvSetScriptedScreenSize(1000, 800);
    RECT rect{};
    runSetup([&](HWND dialog, int) {
        GetWindowRect(dialog, &rect);
        lvPressEscape(dialog);
    });
    lvSetScriptedScreenSize(1024, 768);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    EXPECT_GT(width, 0);
    // Integer division drops the half pixel of an odd remainder: a width of 301 gives 699 / 2 =
    // 349. The dialog has to round the same way.
    EXPECT_EQ(rect.left, (1000 - width) / 2);
    EXPECT_EQ(rect.top, (800 - height) / 2);
}

struct Typed {
    int id;
    const char* text;
};

struct OkCase {
    const char* name;
    // Typed in this order before OK is pressed; boxes not listed keep the defaults, as there is no
    // file to read.
    std::vector<Typed> typed;
    bool accepted;
    // Separated by single spaces, each entry being one whole line of the file. Refused cases leave
    // it empty because the refusal branch never reads it.
    const char* saved;  // keys the file must hold when accepted
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const OkCase& case_, std::ostream* out)
{
    *out << case_.name;
}

class SetupDialogOk : public SetupDialogTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(SetupDialogOk, AcceptsOrRefuses) {
    const OkCase& c = GetParam();
    bool stillOpen = false;
    std::string shownAfter;
    INT_PTR result = runSetup([&](HWND dialog, int) {
        for (const Typed& typed : c.typed) lvTypeIntoDialogItem(dialog, typed.id, typed.text);
        // Taken after typing and before OK, so the later comparison shows whether a refusal
        // altered or reset what the user had typed.
        std::string before = shownSettings(dialog);
        lvPressDialogButton(dialog, IDC_OK);
        stillOpen = !lvDialogHasEnded(dialog);
        // This also says "changed" when the dialog has closed, so the value means something only
        // in the refusal branch, after stillOpen has been checked.
        shownAfter = stillOpen && shownSettings(dialog) == before ? "unchanged" : "changed";
        // Cancel is pressed only after a refusal, which is why that branch expects the result 0;
        // an accepted OK has already ended the dialog with 1.
        if (stillOpen) lvPressDialogButton(dialog, IDC_CANCEL);
    });
    const auto& boxes = lvScriptedMessageBoxes();
    if (c.accepted) {
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(boxes.empty());
        std::string file = settingsFile();
        // DelayCount is the one key checked here together with its value, since it is not among
        // the five settings the dialog shows. The other keys must merely be present; their values
        // come from the case.
        for (const char* key : {"DelayMin=", "DelayMax=", "DelayCount=100", "MorphDelay=",
                                "MorphSteps=", "MaxSize="}) {
            EXPECT_NE(file.find(key), std::string::npos) << key << " in\n" << file;
        }
        std::string saved = c.saved;
        // Walks the space-separated list. For "MaxSize=50" no space is found, so end becomes 10,
        // the whole text is one entry, and start becomes 11, which ends the loop.
        for (std::size_t start = 0; start < saved.size();) {
            std::size_t end = saved.find(' ', start);
            if (end == std::string::npos) end = saved.size();
            std::string line = saved.substr(start, end - start);
            // The added newline makes the match cover the end of the value; without it
            // "MaxSize=50" would also be found in "MaxSize=500".
            EXPECT_NE(file.find(line + "\n"), std::string::npos) << line << " in\n" << file;
            start = end + 1;
        }
    } else {
        EXPECT_TRUE(stillOpen) << "refused values must keep the dialog open";
        EXPECT_EQ(shownAfter, "unchanged");
        // Must stop the test on a mismatch, because the lines below index the first box.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Illegal parameters!");
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
        EXPECT_NE(boxes[0].owner, nullptr);
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(settingsFileExists()) << settingsFile();
    }
}

// The cases sit on both sides of each limit. The frame maximum must exceed the minimum (30 and 31
// pass, giving MorphDelay 31 - 30 = 1), while the two delays may be equal but not zero or
// reversed. The size starts at 50. Leading spaces and trailing text are tolerated, but a minus
// sign is refused here even though a negative in the file is shown as a large number.
INSTANTIATE_TEST_SUITE_P(
    Values, SetupDialogOk,
    ::testing::Values(
        OkCase{"Defaults", {}, true,
               "DelayMin=350 DelayMax=600 MorphDelay=60 MorphSteps=30 MaxSize=300"},
        OkCase{"FramesEqual", {{IDC_FRAMES_MIN, "30"}, {IDC_FRAMES_MAX, "30"}}, false, ""},
        OkCase{"FramesOneApart", {{IDC_FRAMES_MIN, "30"}, {IDC_FRAMES_MAX, "31"}}, true,
               "MorphDelay=1 MorphSteps=30"},
        OkCase{"GapEqual", {{IDC_DELAY_MIN, "400"}, {IDC_DELAY_MAX, "400"}}, true,
               "DelayMin=400 DelayMax=400"},
        OkCase{"GapReversed", {{IDC_DELAY_MIN, "401"}, {IDC_DELAY_MAX, "400"}}, false, ""},
        OkCase{"GapZero", {{IDC_DELAY_MIN, "0"}}, false, ""},
        OkCase{"Size49", {{IDC_MAX_SIZE, "49"}}, false, ""},
        OkCase{"Size50", {{IDC_MAX_SIZE, "50"}}, true, "MaxSize=50"},
        OkCase{"SpacesAndTrailingText", {{IDC_MAX_SIZE, "  250px"}}, true, "MaxSize=250"},
        OkCase{"LettersInDelayMin", {{IDC_DELAY_MIN, "abc"}}, false, ""},
        OkCase{"LettersInDelayMax", {{IDC_DELAY_MAX, "abc"}}, false, ""},
        OkCase{"LettersInFramesMin", {{IDC_FRAMES_MIN, "abc"}}, false, ""},
        OkCase{"LettersInFramesMax", {{IDC_FRAMES_MAX, "abc"}}, false, ""},
        OkCase{"LettersInMaxSize", {{IDC_MAX_SIZE, "abc"}}, false, ""},
        OkCase{"MinusSignUnreadable", {{IDC_MAX_SIZE, "-300"}}, false, ""}),
    [](const ::testing::TestParamInfo<OkCase>& info) { return info.param.name; });

TEST_F(SetupDialogTest, RefusedThenCorrectedIsSaved) {
    INT_PTR result = runSetup([&](HWND dialog, int) {
        // 49 is one below the smallest accepted size, so the first OK is refused; the second can
        // save only if that refusal left the dialog open.
        lvTypeIntoDialogItem(dialog, IDC_MAX_SIZE, "49");
        lvPressDialogButton(dialog, IDC_OK);
        lvTypeIntoDialogItem(dialog, IDC_MAX_SIZE, "60");
        lvPressDialogButton(dialog, IDC_OK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(lvScriptedMessageBoxes().size(), 1u);
    EXPECT_NE(settingsFile().find("MaxSize=60\n"), std::string::npos) << settingsFile();
}

TEST_F(SetupDialogTest, ResetShowsTheDefaultsAndCancelLeavesTheFileAlone) {
    const std::string original =
        "[Screen Saver.Lumivex]\nDelayMin=10\nDelayMax=20\nMorphDelay=5\nMorphSteps=7\nMaxSize=80\n";
    // The text has no DelayCount line, which OK would write, so comparing the whole file at the
    // end reveals any rewrite, even one with equal values.
    writeText(config.iniPath(), original);
    std::string before;
    std::string afterReset;
    INT_PTR result = runSetup([&](HWND dialog, int) {
        before = shownSettings(dialog);
        lvPressDialogButton(dialog, IDC_RESET);
        afterReset = shownSettings(dialog);
        lvPressDialogButton(dialog, IDC_CANCEL);
    });
    // The fourth number is 7 + 5 = 12, from MorphSteps and MorphDelay.
    EXPECT_EQ(before, "10 20 7 12 80");
    EXPECT_EQ(afterReset, "350 600 30 90 300");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(settingsFile(), original);
}

TEST_F(SetupDialogTest, OkWritesTheSixKeysInOrder) {
    runSetup([&](HWND dialog, int) { lvPressDialogButton(dialog, IDC_OK); });
    std::string file = settingsFile();
    std::size_t last = 0;
    for (const char* line : {"[Screen Saver.Lumivex]", "DelayMin=350", "DelayMax=600", "DelayCount=100",
                             "MorphDelay=60", "MorphSteps=30", "MaxSize=300"}) {
        // Each search starts at the beginning of the file, and the position found may not lie
        // before the previous one. The section header may be at 0, where last starts.
        std::size_t at = file.find(line);
        ASSERT_NE(at, std::string::npos) << line << " in\n" << file;
        EXPECT_GE(at, last) << line << " out of order in\n" << file;
        last = at;
    }
}

TEST_F(SetupDialogTest, AboutBoxClosesOnlyOnOk) {
    std::string aboutTextShown;
    int aboutFocus = 0;
    std::vector<bool> openAfter;
    bool setupOpenAfterAbout = false;
    // The same callback serves both dialogs and tells them apart by template. Pressing IDC_ABOUT
    // brings it in again for the about box, and that inner call has to close the box before the
    // setup dialog's part can go on.
    INT_PTR result = runSetup([&](HWND dialog, int templateId) {
        if (templateId == IDD_ABOUT) {
            aboutTextShown = lvDialogItemText(dialog, IDC_ABOUT_TEXT);
            aboutFocus = lvFocusedDialogItem(dialog);
            lvPressEscape(dialog);  // the close box sends the same command
            openAfter.push_back(!lvDialogHasEnded(dialog));
            // A command from a control other than OK must not close the box either.
            lvPressDialogButton(dialog, IDC_ABOUT_TEXT);
            openAfter.push_back(!lvDialogHasEnded(dialog));
            lvPressDialogButton(dialog, IDC_OK);
            openAfter.push_back(!lvDialogHasEnded(dialog));
            return;
        }
        lvPressDialogButton(dialog, IDC_ABOUT);
        setupOpenAfterAbout = !lvDialogHasEnded(dialog);
        lvPressDialogButton(dialog, IDC_CANCEL);
    });
    EXPECT_EQ(aboutTextShown, aboutText);
    // rfind with position 0 can match only at the start, so this checks the first line of the
    // text.
    EXPECT_EQ(aboutTextShown.rfind("Lumivex Screen Saver\r\n", 0), 0u);
    EXPECT_EQ(aboutFocus, IDC_OK);
    EXPECT_EQ(openAfter, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(setupOpenAfterAbout);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(settingsFileExists());
}

}  // namespace

TEST_F(SetupDialogTest, AFailedSaveIsShownAndTheDialogStaysOpenWithWhatWasTyped) {
    // A folder where the file should be: it can be neither read nor replaced.
    std::filesystem::create_directory(config.iniPath());
    bool stillOpen = false;
    INT_PTR result = runSetup([&](HWND dialog, int) {
        lvTypeIntoDialogItem(dialog, IDC_MAX_SIZE, "60");
        lvPressDialogButton(dialog, IDC_OK);
        stillOpen = !lvDialogHasEnded(dialog);
        // The folder is empty, so remove can delete it; with the path free again the second OK can
        // write the file.
        std::filesystem::remove(config.iniPath());
        lvPressDialogButton(dialog, IDC_OK);
    });
    EXPECT_TRUE(stillOpen);
    const auto& boxes = lvScriptedMessageBoxes();
    // One box for two presses of OK: the failed save reported itself, and the successful one
    // showed nothing.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could not save the settings to " + config.iniPath() + ": not a regular file");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
    EXPECT_NE(boxes[0].owner, nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_NE(settingsFile().find("MaxSize=60\n"), std::string::npos) << settingsFile();
}
