// The resource-script reader: the statements it understands, what it skips,
// and the messages it gives for scripts it cannot read.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tools/rc2dialog/rc_reader.h"

namespace {

// Scripts in memory: path -> text.
RcReadResult readScripts(const std::map<std::string, std::string>& files,
                         const std::string& main = "res/main.rc") {
    // A path that isn't in the map gives nullopt, which the reader takes as a file it can't read.
    // Holding the map by reference is fine, since the loader is used only during the call below.
    auto load = [&](const std::string& path) -> std::optional<std::string> {
        auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        return found->second;
    };
    // "root" is the folder searched for included files, so "res/ids.h" can be found as
    // "root/res/ids.h".
    return readRcDialogs(main, {"root"}, load);
}

// The text takes the default path, which is why the errors expected below start with
// "res/main.rc".
RcReadResult readScript(const std::string& text) {
    return readScripts({{"res/main.rc", text}});
}

TEST(RcReader, ReadsAClassicDialogWithIdsFromAnIncludedHeader) {
    // No windows.h is in the map, yet the script must read: the reader has to know IDOK and the
    // style names by itself. The header adds what a real one has, a guard, a comment after a
    // value, a negative id and an id computed from another.
    RcReadResult result = readScripts({
        {"res/main.rc",
         "#include <windows.h>\n"
         "#include \"res/ids.h\"\n"
         "LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL\n"
         "IDD_MAIN DIALOG DISCARDABLE 0, 0, 213, 186\n"
         "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
         "CAPTION \"Set \"\"it\"\" up\"\n"
         "FONT 8, \"MS Sans Serif\"\n"
         "BEGIN\n"
         "    DEFPUSHBUTTON \"OK\", IDOK, 156, 74, 50, 14\n"
         "    EDITTEXT IDC_VALUE, 92, 20, 40, 14, ES_AUTOHSCROLL\n"
         "    LTEXT \"Min\", IDC_STATIC, 15, 23, 48, 8\n"
         "    GROUPBOX \"Group\", IDC_STATIC, 7, 7, 134, 60\n"
         "END\n"},
        {"root/res/ids.h",
         "#ifndef IDS_H\n#define IDS_H\n"
         "#define IDD_MAIN 2003\n"
         "#define IDC_BASE 1000\n"
         "#define IDC_VALUE (IDC_BASE + 4) /* a derived id */\n"
         "#define IDC_STATIC -1\n"
         "#endif\n"},
    });
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.dialogs.size(), 1u);
    const RcDialog& dialog = result.dialogs[0];
    EXPECT_EQ(dialog.id, 2003);
    // A doubled quote inside a string stands for one quote.
    EXPECT_EQ(dialog.caption, "Set \"it\" up");
    // The four styles combined: popup 0x80000000, caption 0x00C00000, system menu 0x00080000 and
    // modal frame 0x80.
    EXPECT_EQ(dialog.style, 0x80C80080u);
    EXPECT_EQ(dialog.fontPoints, 8);
    EXPECT_EQ(dialog.fontFace, "MS Sans Serif");
    EXPECT_EQ(dialog.width, 213);
    EXPECT_EQ(dialog.height, 186);
    ASSERT_EQ(dialog.controls.size(), 4u);

    const RcControl& ok = dialog.controls[0];
    EXPECT_EQ(ok.kind, RcControlKind::DefaultPushButton);
    EXPECT_EQ(ok.id, 1);
    EXPECT_EQ(ok.text, "OK");
    EXPECT_EQ(ok.style, 0x50010001u);  // child, visible, tab stop, default push button
    const RcControl& edit = dialog.controls[1];
    EXPECT_EQ(edit.kind, RcControlKind::Edit);
    // IDC_VALUE is (IDC_BASE + 4), so 1000 + 4.
    EXPECT_EQ(edit.id, 1004);
    EXPECT_EQ((edit.x), 92);
    EXPECT_EQ(edit.style, 0x50810080u);  // defaults border and tab stop, plus the given style
    EXPECT_EQ(dialog.controls[2].kind, RcControlKind::Label);
    EXPECT_EQ(dialog.controls[2].id, -1);
    EXPECT_EQ(dialog.controls[3].kind, RcControlKind::GroupBox);
    EXPECT_EQ(dialog.controls[3].height, 60);
}

TEST(RcReader, ReadsDialogExGenericControlsAndNot) {
    // Covers the extended form: a help id after the size, braces in place of BEGIN and END, extra
    // FONT fields, and CONTROL with its class quoted or bare and in mixed case. The kind of a
    // generic button comes from its style, so "Button" gives a default push button once and a
    // group box once.
    RcReadResult result = readScript(
        "#define IDD_ABOUT 102\n"
        "IDD_ABOUT DIALOGEX 10, 20, 186, 95, 0\n"
        "EXSTYLE WS_EX_TOOLWINDOW\n"
        "STYLE WS_POPUP | WS_CAPTION\n"
        "FONT 9, \"Segoe UI\", 400, 0, 0x1\n"
        "{\n"
        "  CONTROL \"&Go\", 7, \"Button\", BS_DEFPUSHBUTTON | WS_TABSTOP, 1, 2, 3, 4\n"
        "  CONTROL \"\", 8, EDIT, ES_MULTILINE | ES_CENTER | ES_READONLY, 5, 6, 7, 8, WS_EX_CLIENTEDGE, 0\n"
        "  CONTROL \"Note\", -1, \"Static\", SS_CENTER, 9, 10, 11, 12\n"
        "  CONTROL \"Frame\", -1, \"BUTTON\", BS_GROUPBOX, 1, 1, 50, 50\n"
        "  PUSHBUTTON \"Quiet\", 9, 0, 0, 10, 10, NOT WS_TABSTOP | WS_DISABLED\n"
        "}\n");
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.dialogs.size(), 1u);
    const RcDialog& dialog = result.dialogs[0];
    EXPECT_EQ(dialog.x, 10);
    EXPECT_EQ(dialog.y, 20);
    EXPECT_EQ(dialog.fontFace, "Segoe UI");
    ASSERT_EQ(dialog.controls.size(), 5u);
    EXPECT_EQ(dialog.controls[0].kind, RcControlKind::DefaultPushButton);
    EXPECT_EQ(dialog.controls[0].text, "&Go");
    EXPECT_EQ(dialog.controls[1].kind, RcControlKind::Edit);
    // A generic control gets only child and visible by default, 0x50000000, unlike EDITTEXT, which
    // adds border and tab stop. The rest is multiline 4, centred 1 and read-only 0x800.
    EXPECT_EQ(dialog.controls[1].style, 0x50000805u);
    EXPECT_EQ(dialog.controls[2].kind, RcControlKind::Label);
    EXPECT_EQ(dialog.controls[3].kind, RcControlKind::GroupBox);
    EXPECT_EQ(dialog.controls[4].style, 0x58000000u);  // tab stop cleared, disabled added
}

TEST(RcReader, SkipsOtherResourcesAndInactiveBranches) {
    // Only the #elif branch is active, so IDD_ONE is 5 and the dialog under #if 0 must not appear.
    // The word DIALOG inside a string must not start a dialog either, and the nested BEGIN and END
    // of the version block have to be skipped as pairs for the last dialog to be found.
    RcReadResult result = readScript(
        "#pragma code_page(65001)\n"
        "#if 0\n"
        "1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n"
        "#elif defined(RC_INVOKED) && !defined(NOT_DEFINED)\n"
        "#define IDD_ONE 5\n"
        "#else\n"
        "#define IDD_ONE 6\n"
        "#endif\n"
        "STRINGTABLE\nBEGIN\n    1 \"DIALOG\"\nEND\n"
        "100 ICON \"icon.ico\"\n"
        "1 VERSIONINFO\nFILEVERSION 1, 0, 0, 0\nBEGIN\n  BLOCK \"x\"\n  BEGIN\n"
        "    VALUE \"A\", \"B\"\n  END\nEND\n"
        "IDD_ONE DIALOG 0, 0, 10, 10\nBEGIN\nEND\n");
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.dialogs.size(), 1u);
    EXPECT_EQ(result.dialogs[0].id, 5);
    EXPECT_TRUE(result.dialogs[0].controls.empty());
}

// A script that must be refused. The name becomes part of the test's name, so it may hold only
// letters and digits.
struct BadScript {
    const char* name;
    const char* text;
    const char* message;  // the error starts with the place and holds this
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BadScript& case_, std::ostream* out)
{
    *out << case_.name;
}

// Runs the test below once for each script, so one failing case doesn't hide the others.
class RcReaderRefuses : public ::testing::TestWithParam<BadScript> {};

TEST_P(RcReaderRefuses, WithThePlaceAndTheReason) {
    RcReadResult result = readScript(GetParam().text);
    EXPECT_FALSE(result.ok());
    // An error leaves no dialogs at all, even where an earlier one was complete, as in
    // TwiceDefined.
    EXPECT_TRUE(result.dialogs.empty());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // error begins with the path.
    EXPECT_EQ(result.error.rfind("res/main.rc:", 0), 0u) << result.error;
    EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RcReaderRefuses,
    ::testing::Values(
        BadScript{"UnknownId", "1 DIALOG 0, 0, 9, 9\nBEGIN\n  LTEXT \"a\", IDC_NOWHERE, 1, 2, 3, 4\nEND\n",
                  ":3: unknown name IDC_NOWHERE"},
        BadScript{"MissingComma", "1 DIALOG 0, 0, 9, 9\nBEGIN\n  LTEXT \"a\" 5, 1, 2, 3, 4\nEND\n",
                  ":3: expected ',' after the text of LTEXT in dialog 1"},
        BadScript{"UnsupportedKind", "1 DIALOG 0, 0, 9, 9\nBEGIN\n  CHECKBOX \"a\", 5, 1, 2, 3, 4\nEND\n",
                  ":3: the Linux dialogs cannot show 'CHECKBOX'"},
        BadScript{"UnsupportedClass",
                  "1 DIALOG 0, 0, 9, 9\nBEGIN\n  CONTROL \"\", 5, \"msctls_trackbar32\", 0, 1, 2, 3, 4\nEND\n",
                  "class MSCTLS_TRACKBAR32"},
        BadScript{"NoEnd", "1 DIALOG 0, 0, 9, 9\nBEGIN\n  LTEXT \"a\", 5, 1, 2, 3, 4\n", ":1: dialog 1 has no END"},
        BadScript{"NoBegin", "1 DIALOG 0, 0, 9, 9\nCAPTION \"x\"\n", "dialog 1 has no BEGIN"},
        BadScript{"ShortSize", "1 DIALOG 0, 0, 9\nBEGIN\nEND\n", ":2: expected ',' after the position and size"},
        BadScript{"UnterminatedString", "1 DIALOG 0, 0, 9, 9\nCAPTION \"open\nBEGIN\nEND\n",
                  ":2: unterminated string"},
        BadScript{"NamedDialog", "SETUP DIALOG 0, 0, 9, 9\nBEGIN\nEND\n", ":1: dialog SETUP needs a numeric id"},
        BadScript{"MissingInclude", "#include \"nowhere.h\"\n", ":1: cannot find included file \"nowhere.h\""},
        BadScript{"OpenIf", "#ifdef X\n", "#if without #endif"},
        BadScript{"TwiceDefined", "1 DIALOG 0, 0, 9, 9\nBEGIN\nEND\n1 DIALOG 0, 0, 9, 9\nBEGIN\nEND\n",
                  "dialog 1 is defined twice"}),
    [](const ::testing::TestParamInfo<BadScript>& info) { return info.param.name; });

// Headers without guards, or names used twice in a #define, multiply work
// at every level; both are cut off with a message instead of running on.
TEST(RcReader, RefusesScriptsThatMultiplyWithoutEnd) {
    // The header is empty and never nested, so it is the number of inclusions that must be
    // bounded: 300 of them pass the limit of 256.
    std::string includes;
    for (int i = 0; i < 300; ++i) includes += "#include \"a.h\"\n";
    RcReadResult many = readScripts({{"res/main.rc", includes}, {"res/a.h", ""}});
    EXPECT_NE(many.error.find("more than 256 files included"), std::string::npos) << many.error;

    // Each name stands for the one before it twice, so A24 would grow to 2^24, or 16777216, ones
    // from 25 short lines.
    std::string defines = "#define A0 1\n";
    for (int i = 1; i <= 24; ++i)
        defines += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + "+A" + std::to_string(i - 1) + "\n";
    RcReadResult wide = readScript(defines + "#if A24\n#endif\n");
    EXPECT_NE(wide.error.find("#define expands too far"), std::string::npos) << wide.error;
}

// Joins the given number of copies of a text; used to build nesting too deep to write out.
std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// Like BadScript, but the text is built at run time, so the case owns it as a string.
struct DeepScript {
    const char* name;
    std::string text;
    const char* message;  // after the place
};

void PrintTo(const DeepScript& case_, std::ostream* out) { *out << case_.name; }

class RcReaderDepth : public ::testing::TestWithParam<DeepScript> {};

// Each level of an expression is a call deeper: a script nested far enough
// would take the whole stack, so it is refused at its line, as a compiler
// does, and a reasonable depth still reads.
TEST_P(RcReaderDepth, RefusesNestingThatWouldTakeTheStack) {
    RcReadResult result = readScript(GetParam().text);
    EXPECT_FALSE(result.ok());
    // The message is compared from its start, path and line included. Only the first 200
    // characters are printed, in case an error quotes a script of hundreds of thousands.
    EXPECT_EQ(result.error.rfind(GetParam().message, 0), 0u) << result.error.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RcReaderDepth,
    ::testing::Values(
        DeepScript{"ParenthesesInAnIf", "\n#if " + repeated("(", 200000) + "1" + repeated(")", 200000) + "\n#endif\n",
                   "res/main.rc:2: expression too deeply nested"},
        DeepScript{"UnaryOperatorsInAnIf", "#if " + repeated("- ", 200000) + "1\n#endif\n",
                   "res/main.rc:1: expression too deeply nested"},
        DeepScript{"ParenthesesInADialog",
                   "\n\n1 DIALOG 0, 0, 9, " + repeated("(", 200000) + "9" + repeated(")", 200000) + "\nBEGIN\nEND\n",
                   "res/main.rc:3: expression too deeply nested"},
        // No #define too deep alone, but far too deep together: the place
        // is the body where the bound is passed.
        DeepScript{"DefinesOfParentheses",
                   [] {
                       std::string text = "#define A0 " + repeated("(", 200) + "1" + repeated(")", 200) + "\n";
                       for (int i = 1; i < 30; ++i)
                           text += "#define A" + std::to_string(i) + " " + repeated("(", 200) + "A" +
                                   std::to_string(i - 1) + repeated(")", 200) + "\n";
                       return text + "#if A29\n#endif\n";
                   }(),
                   "res/main.rc:29: expression too deeply nested"}),
    [](const ::testing::TestParamInfo<DeepScript>& info) { return info.param.name; });

TEST(RcReader, ReadsNestingAsDeepAsScriptsUse) {
    // The other side of the bound: 120 parentheses around the width and 100 minus signs before the
    // height. The count of signs is even, so they cancel out and H is 20.
    RcReadResult result = readScript("#define H (" + repeated("- ", 100) + "20)\n1 DIALOG 0, 0, " +
                                     repeated("(", 120) + "9" + repeated(")", 120) + ", H\nBEGIN\nEND\n");
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.dialogs.size(), 1u);
    EXPECT_EQ(result.dialogs[0].width, 9);
    EXPECT_EQ(result.dialogs[0].height, 20);
}

TEST(RcReader, RefusesAHeaderThatIncludesItself) {
    RcReadResult result = readScripts({{"res/main.rc", "#include \"a.h\"\n"}, {"res/a.h", "\n#include \"a.h\"\n"}});
    EXPECT_EQ(result.error, "res/a.h:2: #include too deeply nested");
}

TEST(RcReader, ReportsAScriptItCannotOpen) {
    RcReadResult result = readScripts({}, "missing.rc");
    EXPECT_FALSE(result.ok());
    // Nothing was read, so the message has a path but no line number.
    EXPECT_EQ(result.error, "missing.rc: cannot read the file");
}

}  // namespace
