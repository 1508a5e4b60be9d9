// The tables the Linux dialogs show: generated from resources/lumivex.rc at
// build time, they must hold the setup and About layouts control by control.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/dialog_units.h"
#include "tools/rc2dialog/rc_reader.h"

namespace {

// One row of an expected layout; position and size are in dialog units, as in the script, not in
// pixels.
struct ExpectedControl {
    int id;
    LvControlKind kind;
    const char* text;
    int x, y, width, height;
};

// Short names that keep each row of the tables below on one line.
constexpr LvControlKind kDefault = LvControlKind::DefaultPushButton;
constexpr LvControlKind kButton = LvControlKind::PushButton;
constexpr LvControlKind kEdit = LvControlKind::Edit;
constexpr LvControlKind kLabel = LvControlKind::Label;
constexpr LvControlKind kGroup = LvControlKind::GroupBox;

// In template order, which is the tab order.
const ExpectedControl kSetupControls[] = {
    {1, kDefault, "OK", 156, 74, 50, 14},
    {2, kButton, "Cancel", 156, 98, 50, 14},
    {2007, kButton, "Reset", 156, 165, 50, 14},
    {1000, kButton, "About", 156, 7, 50, 14},
    {1004, kEdit, "", 92, 20, 40, 14},
    {1005, kEdit, "", 92, 41, 40, 14},
    {1001, kEdit, "", 92, 87, 40, 14},
    {1002, kEdit, "", 92, 109, 40, 14},
    {-1, kLabel, "Min (1 or more)", 15, 90, 48, 8},
    {-1, kLabel, "Min (1 or more)", 15, 23, 48, 8},
    {1006, kEdit, "", 92, 156, 40, 14},
    {-1, kGroup, "Frames to complete transition", 7, 7, 134, 60},
    {-1, kLabel, "Max (not less than min)", 15, 46, 73, 8},
    {-1, kGroup, "Frames between transitions", 7, 72, 133, 61},
    {-1, kLabel, "Max (not less than min)", 15, 109, 73, 8},
    {-1, kGroup, "Maximum image n by n", 7, 140, 133, 40},
    {-1, kLabel, "n pixels (50 or more)", 15, 159, 70, 8},
};

// The id 1006 also names an edit box of the setup dialog; ids need to be unique only within one
// dialog.
const ExpectedControl kAboutControls[] = {
    {1, kDefault, "OK", 72, 74, 50, 14},
    {1006, kEdit, "", 17, 14, 152, 52},
};

// Compares a template with a table row by row, so the order of the controls counts as well. N is
// deduced from the array, which makes a missing or extra control fail the size check.
template <std::size_t N>
void expectControls(const LvDialogTemplate& layout, const ExpectedControl (&expected)[N]) {
    // Ends this function on a mismatch, so the loop can't index past the shorter list. The calling
    // test goes on after it.
    ASSERT_EQ(layout.controls.size(), N);
    for (std::size_t i = 0; i < N; ++i) {
        // Several rows share the id -1 and even the same text, so the index is what tells them
        // apart in a failure message.
        SCOPED_TRACE("control " + std::to_string(i) + " (" + expected[i].text + ")");
        const LvDialogControl& control = layout.controls[i];
        EXPECT_EQ(control.id, expected[i].id);
        EXPECT_EQ(control.kind, expected[i].kind);
        EXPECT_STREQ(control.text, expected[i].text);
        EXPECT_EQ(control.x, expected[i].x);
        EXPECT_EQ(control.y, expected[i].y);
        EXPECT_EQ(control.width, expected[i].width);
        EXPECT_EQ(control.height, expected[i].height);
    }
}

TEST(DialogLayout, SetupDialogHoldsTheThreeGroupsAndFourButtons) {
    // The number is the dialog's id in the resource script.
    const LvDialogTemplate* setup = lvFindDialogTemplate(2003);
    ASSERT_NE(setup, nullptr);
    EXPECT_STREQ(setup->caption, "Lumivex Screen Saver Setup");
    EXPECT_EQ(setup->width, 213);
    EXPECT_EQ(setup->height, 186);
    EXPECT_EQ(setup->fontPoints, 8);
    expectControls(*setup, kSetupControls);
    for (const LvDialogControl& control : setup->controls) {
        // Labels and group boxes must not take the focus, while each button and edit box must. Of
        // the 17 controls, the 4 buttons and 5 edit boxes are tab stops and the 5 labels and 3
        // groups are not.
        bool tabStop = (control.style & kLvTabStop) != 0;
        EXPECT_EQ(tabStop, control.kind != kLabel && control.kind != kGroup) << control.text;
    }
}

TEST(DialogLayout, AboutBoxHoldsOkAndACentredReadOnlyText) {
    const LvDialogTemplate* about = lvFindDialogTemplate(102);
    ASSERT_NE(about, nullptr);
    EXPECT_STREQ(about->caption, "About Lumivex Screen Saver");
    EXPECT_EQ(about->width, 186);
    EXPECT_EQ(about->height, 95);
    expectControls(*about, kAboutControls);
    // Index 1 is the edit box, as the table checked just before puts OK first.
    std::uint32_t style = about->controls[1].style;
    EXPECT_TRUE(style & kLvMultiline);
    EXPECT_TRUE(style & kLvReadOnly);
    EXPECT_TRUE(style & kLvBorder);
    // Alignment is a value within a group of bits, not a single flag, so it is cut out with the
    // mask and compared as a whole.
    EXPECT_EQ(style & kLvAlignMask, kLvAlignCenter);
}

TEST(DialogLayout, UnknownTemplateIsNotFound) {
    // One past the id of the setup dialog, so the lookup must match exactly and report a miss as
    // null.
    EXPECT_EQ(lvFindDialogTemplate(2004), nullptr);
}

// The tables compiled in are the script as it is now, not an older copy.
TEST(DialogLayout, CompiledTablesMatchTheScript) {
    // Reads the script from the source tree while the test runs, with the source folder as the
    // place to search for included files.
    RcReadResult script = readRcDialogs(LUMIVEX_SOURCE_DIR "/resources/lumivex.rc",
                                        {LUMIVEX_SOURCE_DIR}, loadRcFile);
    ASSERT_TRUE(script.ok()) << script.error;
    // With equal counts, and each id of the script found below, the compiled tables can't hold a
    // dialog that the script lacks.
    ASSERT_EQ(script.dialogs.size(), lvDialogTemplates().size());
    for (const RcDialog& dialog : script.dialogs) {
        const LvDialogTemplate* layout = lvFindDialogTemplate(dialog.id);
        ASSERT_NE(layout, nullptr) << dialog.id;
        EXPECT_EQ(layout->caption, dialog.caption);
        EXPECT_EQ(layout->style, dialog.style);
        ASSERT_EQ(layout->controls.size(), dialog.controls.size());
        for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
            const RcControl& want = dialog.controls[i];
            const LvDialogControl& have = layout->controls[i];
            EXPECT_EQ(have.id, want.id);
            EXPECT_EQ(have.text, want.text);
            EXPECT_EQ(have.style, want.style);
            EXPECT_EQ(have.x, want.x);
            EXPECT_EQ(have.y, want.y);
        }
    }
}

// A size in dialog units with the base units of a font, and the pixels expected from the same
// number across and down.
struct UnitsCase {
    int units;
    LvDialogBaseUnits base;
    int x;
    int y;
};

TEST(DialogUnits, ScaleByAQuarterAcrossAndAnEighthDownRounded) {
    // Across, a unit is a quarter of the base width: 213 * 6 / 4 = 319.5, which gives 320. Down,
    // it is an eighth of the base height: 213 * 13 / 8 = 346.125, which gives 346. The negative
    // row catches rounding done by adding a half and cutting off, which would turn -4.5 into -4.
    const UnitsCase cases[] = {
        {213, {6, 13}, 320, 346},   // 319.5 and 346.1
        {14, {6, 13}, 21, 23},      // 22.75 rounds up
        {7, {7, 15}, 12, 13},       // 12.25 and 13.125
        {0, {6, 13}, 0, 0},
        {-3, {6, 13}, -5, -5},      // -4.5 rounds away from zero, -4.875 too
    };
    for (const UnitsCase& c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(lvDialogUnitsToPixelsX(c.units, c.base), c.x);
        EXPECT_EQ(lvDialogUnitsToPixelsY(c.units, c.base), c.y);
    }
    // The argument is the summed width of 52 letters, and the average is rounded to the nearest
    // whole pixel: 311 / 52 gives 6 and 285 / 52 gives 5.
    EXPECT_EQ(lvAverageLetterWidth(311), 6);  // 5.98
    EXPECT_EQ(lvAverageLetterWidth(285), 5);  // 5.48
}

}  // namespace
