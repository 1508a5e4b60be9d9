// The INI document: byte-exact round trips whatever the line endings, what
// an edit adds, and the names it refuses.
#include <gtest/gtest.h>

#include <string>

#include "platform/winapi/profile/ini_document.h"

namespace {

// One call of set(): the document starts as `before`, and `after` is the whole text expected once
// the key has its new value.
struct EditCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of EditCase. A failure then shows the case's name instead of the raw strings with their control
// characters.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class IniEdit : public ::testing::TestWithParam<EditCase> {};

// Each edit is checked twice: on the exact bytes, then by parsing the result into a second
// document. Text that merely looks right but would not be found again fails the second half.
TEST_P(IniEdit, KeepsEveryOtherByteAndReadsBack)
{
    const EditCase& c = GetParam();
    IniDocument document;
    document.parse(c.before);
    EXPECT_EQ(document.text(), c.before) << "an unedited document changed";
    ASSERT_TRUE(document.set(c.section, c.key, c.value));
    EXPECT_EQ(document.text(), c.after);

    IniDocument reread;
    reread.parse(document.text());
    std::string value;
    ASSERT_TRUE(reread.find(c.section, c.key, value));
    EXPECT_EQ(value, c.value);
}

// An added line takes the ending of the lines around it: CrOnlyAdded gets \r. It goes after the
// section's last entry, not after the blank line behind it. In LastLineWithoutEnding, A=1 first
// has to get its own \r\n, or K=2 would run on in the same line. A new section is set off by a
// blank line, except in a document that holds nothing but a byte order mark.
INSTANTIATE_TEST_SUITE_P(
    Endings, IniEdit,
    ::testing::Values(
        EditCase{"ByteOrderMark", "\xEF\xBB\xBF[S]\r\nK=1\r\n", "S", "K", "2", "\xEF\xBB\xBF[S]\r\nK=2\r\n"},
        EditCase{"ByteOrderMarkNewSection", "\xEF\xBB\xBF", "S", "K", "2", "\xEF\xBB\xBF[S]\nK=2\n"},
        EditCase{"CrOnly", "[S]\rK=1\rJ=3\r", "S", "K", "2", "[S]\rK=2\rJ=3\r"},
        EditCase{"CrOnlyAdded", "[S]\rJ=3\r", "S", "K", "2", "[S]\rJ=3\rK=2\r"},
        EditCase{"MixedEndingsKept", "[S]\r\nA=1\nB=2\rC=3\r\n", "S", "B", "9", "[S]\r\nA=1\nB=9\rC=3\r\n"},
        EditCase{"CrCrLfKept", "[S]\r\r\nK=1\r\r\n", "S", "K", "2", "[S]\r\r\nK=2\r\r\n"},
        EditCase{"AddedAfterTheSectionsLastEntry", "[S]\r\nA=1\r\n\n[T]\nA=2\n", "S", "K", "2",
                 "[S]\r\nA=1\r\nK=2\r\n\n[T]\nA=2\n"},
        EditCase{"LastLineWithoutEnding", "[S]\r\nA=1", "S", "K", "2", "[S]\r\nA=1\r\nK=2\r\n"},
        EditCase{"NewSectionAfterABlankLine", "[T]\nA=1\n", "S", "K", "2", "[T]\nA=1\n\n[S]\nK=2\n"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// Were the byte order mark taken as part of the first line, or a lone \r not as a line end, the
// header would go unrecognised and set() would append the section again.
TEST(IniDocument, BomAndLoneCrDoNotHideTheSection)
{
    IniDocument document;
    document.parse("\xEF\xBB\xBF[Screen Saver.Lumivex]\rDelayMin=800\rDelayMax=900");
    std::string value;
    ASSERT_TRUE(document.find("Screen Saver.Lumivex", "DelayMax", value));
    EXPECT_EQ(value, "900");
    ASSERT_TRUE(document.set("Screen Saver.Lumivex", "DelayMin", "1"));
    // A second header would put rfind() further along than find(), so equal positions mean that
    // the edit went into the section already there.
    EXPECT_EQ(document.text().find("[Screen Saver.Lumivex]"), document.text().rfind("[Screen Saver.Lumivex]"))
        << "a second section was added:\n" << document.text();
}

TEST(IniDocument, RefusesNamesThatWouldNotReadBackAndChangesNothing)
{
    const std::string text = "[S]\nK=1\n";
    for (const char* name : {"", " K", "K ", "\tK", ";K", "#K", "K=V", "[K", "K]", "a\nb", "a\rb"}) {
        // A fresh document for each name, so that a change let through by one name cannot colour
        // the result of the next.
        IniDocument document;
        document.parse(text);
        EXPECT_FALSE(document.set("S", name, "2")) << "key " << name;
        EXPECT_FALSE(document.set(name, "K", "2")) << "section " << name;
        EXPECT_FALSE(document.replaceSection(name, {{"K", "2"}})) << "section " << name;
        EXPECT_EQ(document.text(), text);
    }
    IniDocument document;
    document.parse(text);
    EXPECT_FALSE(document.set("S", "K", "two\nlines"));
    // All or nothing: A=1 is valid and comes first, yet it must not reach the text when " K" after
    // it is refused.
    EXPECT_FALSE(document.replaceSection("S", {{"A", "1"}, {" K", "2"}}));
    EXPECT_EQ(document.text(), text);
    // A ; or # matters at the start of a key, not further in, and an equals sign is allowed in a
    // value.
    EXPECT_TRUE(document.set("S", "a;b#c", "x=y"));
}

// K takes over the line of k, as names match without case, and New follows it ahead of the blank
// line. Old goes from [S] because the list lacks it, while the Old under [T] is out of reach.
TEST(IniDocument, ReplaceSectionKeepsCommentsAndDropsOtherEntries)
{
    IniDocument document;
    document.parse("[S]\n; note\nOld=1\nk=2\n\n[T]\nOld=3\n");
    ASSERT_TRUE(document.replaceSection("S", {{"K", "5"}, {"New", "6"}}));
    EXPECT_EQ(document.text(), "[S]\n; note\nK=5\nNew=6\n\n[T]\nOld=3\n");
}

// `line` is put between the header of [S] and its K entry. It may hold two lines, as SameKeyTwice
// does, with the \r\n between them written out.
struct OddLineCase {
    const char* name;
    const char* line;
};

void PrintTo(const OddLineCase& c, std::ostream* out) { *out << c.name; }

class IniOddLine : public ::testing::TestWithParam<OddLineCase> {};

// The section read whole and written back with one entry changed: an odd
// line comes back as it was read, so it stays byte for byte with the rest.
TEST_P(IniOddLine, SurvivesAReadAndWriteOfItsSection)
{
    const std::string odd = GetParam().line;
    // A section [T] stands on either side with different values of K, so an edit that strayed out
    // of [S] would show. The spacing and the trailing "; c" of the K line have to survive as well.
    const std::string before = "[T]\nK=0\n[S]\r\n" + odd + "\r\n  K = 1 ; c\r\nJ=2\r\n[T]\nK=3\n";
    IniDocument document;
    document.parse(before);
    auto entries = document.entries("S");
    // The binding is a reference, so the assignment changes the list itself; the other entries go
    // back just as entries() gave them.
    for (auto& [key, value] : entries) {
        if (key == "J") value = "9";
    }
    ASSERT_TRUE(document.replaceSection("S", entries));
    EXPECT_EQ(document.text(), "[T]\nK=0\n[S]\r\n" + odd + "\r\n  K = 1 ; c\r\nJ=9\r\n[T]\nK=3\n");
}

INSTANTIATE_TEST_SUITE_P(
    HandEdits, IniOddLine,
    ::testing::Values(OddLineCase{"EmptyName", "=5"}, OddLineCase{"BlankName", "  =  5"},
                      OddLineCase{"CloseBracket", "a]=1"}, OddLineCase{"OpenBracketInside", "a[b=1"},
                      OddLineCase{"TwoEquals", "a=b=c"}, OddLineCase{"Quoted", "q = 'x y' "},
                      OddLineCase{"SameKeyTwice", "dup=1\r\nDup=2"}, OddLineCase{"NoEquals", "just words"},
                      OddLineCase{"Unclosed", "[S"}, OddLineCase{"Comment", "; K=7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniDocument, ReplaceSectionRefusesEntriesThatWouldNotReadBack)
{
    const std::string text = "[S]\nK=1\n";
    for (const char* key : {" K", "[K", ";K", "#K", "K=V", "a\nb"}) {
        // The valid K=2 comes before the bad key, so a replacement that wrote as it went would
        // already have altered the text.
        IniDocument document;
        document.parse(text);
        EXPECT_FALSE(document.replaceSection("S", {{"K", "2"}, {key, "1"}})) << key;
        EXPECT_EQ(document.text(), text);
    }
    IniDocument document;
    document.parse(text);
    EXPECT_FALSE(document.replaceSection("S", {{"K", " 2"}}));
    // Looser than set(), which refuses an empty key and "K]": a section read from a hand-edited
    // file can hold such names, and writing it back has to work. The empty name comes out as "=5".
    EXPECT_TRUE(document.replaceSection("S", {{"K", "2"}, {"", "5"}, {"a]", "1"}}));
    EXPECT_EQ(document.text(), "[S]\nK=2\n=5\na]=1\n");
}

}  // namespace
