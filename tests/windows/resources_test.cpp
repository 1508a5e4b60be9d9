// The resources inside Lumivex.scr, read back from the built module.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "tests/windows/wine_support.h"

namespace {

// Reads the resources of the built saver and compares them with expected tables. The Resources
// fixture maps the module as data; resource() finds the raw bytes and dialog() decodes a dialog
// template from them. The decoding helpers share one cursor that each call moves on, so they must
// be called in the order in which the fields are stored. The expect functions then check styles
// and controls. The version test does without the fixture and reads the version block through the
// file's path.
struct Item {
    int id;
    std::string kind;  // "button", "edit", "static" or a class name
    std::string text;
    int x, y, cx, cy;
    DWORD style;
};

// Sizes are in dialog units, as the template stores them. A dialog that is not found comes back
// with these defaults, so the caption check fails first. The point size and font are filled only
// if the template has a font.
struct Dialog {
    DWORD style = 0;
    int cx = 0, cy = 0;
    std::string caption;
    int pointSize = 0;
    std::string font;
    std::vector<Item> items;
};

// Keeps the low byte of each 16-bit character, which is enough for the ASCII texts compared here.
// The cursor ends after the terminator, so an empty string still moves it by one word.
std::string narrow(const WORD*& cursor)
{
    std::string text;
    while (*cursor != 0) {
        text.push_back(static_cast<char>(*cursor++));
    }
    ++cursor;
    return text;
}

// A name field: empty, 0xFFFF with an ordinal, or a zero-terminated string.
std::string nameOrOrdinal(const WORD*& cursor)
{
    // The ordinal form takes two words and has no terminator. A class outside the three known ones
    // becomes its number, such as "#131" for 0x83, and so fails the comparison with a readable
    // text. An empty field falls through to narrow, which returns "" and skips its single zero.
    if (*cursor == 0xFFFF) {
        const WORD ordinal = cursor[1];
        cursor += 2;
        switch (ordinal) {
        case 0x80:
            return "button";
        case 0x81:
            return "edit";
        case 0x82:
            return "static";
        default:
            return std::string(1, '#').append(std::to_string(ordinal));
        }
    }
    return narrow(cursor);
}

// Rounds the distance from the start of the resource up to a multiple of four: 18 becomes 20, and
// 20 stays 20.
const WORD* alignToDword(const WORD* cursor, const void* base)
{
    const auto offset = reinterpret_cast<const BYTE*>(cursor) - static_cast<const BYTE*>(base);
    return reinterpret_cast<const WORD*>(static_cast<const BYTE*>(base) + ((offset + 3) & ~3));
}

class Resources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Mapped as a data file, the module runs none of its code, but its resources can still be
        // looked up.
        module = LoadLibraryExA(saverPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, module) << saverPath();
    }
    void TearDown() override
    {
        if (module != nullptr) {
            FreeLibrary(module);
        }
    }

    // Returns null if there is no such resource. The pointer leads into the mapped module, so it
    // must not be used after TearDown frees it. The size is written only on success.
    const void* resource(LPCSTR name, LPCSTR type, DWORD* size = nullptr)
    {
        HRSRC found = FindResourceA(module, name, type);
        if (found == nullptr) {
            return nullptr;
        }
        if (size != nullptr) {
            *size = SizeofResource(module, found);
        }
        return LockResource(LoadResource(module, found));
    }

    Dialog dialog(int id)
    {
        Dialog result;
        const void* base = resource(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));  // RT_DIALOG
        if (base == nullptr) {
            return result;
        }
        const auto* header = static_cast<const DLGTEMPLATE*>(base);
        result.style = header->style;
        result.cx = header->cx;
        result.cy = header->cy;
        // The fields of variable length follow the fixed header directly, without padding.
        const WORD* cursor = reinterpret_cast<const WORD*>(header + 1);
        // Menu and class are not compared, but they must be read to bring the cursor to the
        // caption.
        nameOrOrdinal(cursor);  // menu
        nameOrOrdinal(cursor);  // class
        result.caption = narrow(cursor);
        // Point size and font are present only with this style. Reading them without it would
        // consume the start of the first control.
        if (header->style & DS_SETFONT) {
            result.pointSize = *cursor++;
            result.font = narrow(cursor);
        }
        for (int i = 0; i < header->cdit; ++i) {
            // Each control starts on a four-byte boundary, while the strings before it may end on
            // any word.
            cursor = alignToDword(cursor, base);
            const auto* item = reinterpret_cast<const DLGITEMTEMPLATE*>(cursor);
            cursor = reinterpret_cast<const WORD*>(item + 1);
            Item parsed;
            // The id is stored as an unsigned word. The cast turns 0xFFFF into -1, the id that the
            // tables use for labels and group boxes.
            parsed.id = static_cast<short>(item->id);
            parsed.x = item->x;
            parsed.y = item->y;
            parsed.cx = item->cx;
            parsed.cy = item->cy;
            parsed.style = item->style;
            parsed.kind = nameOrOrdinal(cursor);
            parsed.text = nameOrOrdinal(cursor);
            // The creation data has to be passed over to reach the next control. A zero count
            // moves the cursor past the count word alone.
            const WORD extra = *cursor++;
            cursor = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(cursor) + extra);
            result.items.push_back(parsed);
        }
        return result;
    }

    HMODULE module = nullptr;
};

// Only the wanted bits are compared, so a dialog may carry further styles.
void expectModalPopup(const Dialog& dialog)
{
    const DWORD wanted = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    EXPECT_EQ(wanted, dialog.style & wanted);
    EXPECT_EQ(8, dialog.pointSize);
    EXPECT_EQ("MS Sans Serif", dialog.font);
}

void expectItem(const Item& actual, const Item& expected)
{
    SCOPED_TRACE("control " + std::to_string(expected.id) + " " + expected.text);
    EXPECT_EQ(expected.id, actual.id);
    EXPECT_EQ(expected.kind, actual.kind);
    EXPECT_EQ(expected.text, actual.text);
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.cx, actual.cx);
    EXPECT_EQ(expected.cy, actual.cy);
    // The type field is a number, not flags: BS_PUSHBUTTON and SS_LEFT are 0.
    DWORD typeMask = 0;
    // Types must match as a whole. BS_GROUPBOX is 7 and BS_DEFPUSHBUTTON is 1, so a test for set
    // bits alone would accept a group box as a default button. For an edit control the mask stays
    // 0 and its styles are all treated as flags.
    if (expected.kind == "button") {
        typeMask = BS_TYPEMASK;
    } else if (expected.kind == "static") {
        typeMask = SS_TYPEMASK;
    }
    EXPECT_EQ(expected.style & typeMask, actual.style & typeMask);
    // The expected flags must be present; extra ones pass. That is why an unwanted tab stop needs
    // the separate check below.
    const DWORD flags = expected.style & ~typeMask;
    EXPECT_EQ(flags, actual.style & flags);
    if (expected.id == -1) {
        EXPECT_EQ(0u, actual.style & WS_TABSTOP) << "labels and group boxes are no tab stops";
    }
}

// BS_PUSHBUTTON is 0, so the tab stop is the only bit this asks for beyond the type.
const DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
const DWORD kDefault = WS_TABSTOP | BS_DEFPUSHBUTTON;
const DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
const DWORD kLabel = SS_LEFT;
const DWORD kGroup = BS_GROUPBOX;

TEST_F(Resources, SetupDialogFollowsItsTable)
{
    const Dialog setup = dialog(IDD_SETUP);
    EXPECT_EQ("Lumivex Screen Saver Setup", setup.caption);
    EXPECT_EQ(213, setup.cx);
    EXPECT_EQ(186, setup.cy);
    expectModalPopup(setup);
    // Controls are compared by position, so the table also fixes their order in the template,
    // which is the order the Tab key follows.
    const Item expected[] = {
        {1, "button", "OK", 156, 74, 50, 14, kDefault},
        {2, "button", "Cancel", 156, 98, 50, 14, kButton},
        {2007, "button", "Reset", 156, 165, 50, 14, kButton},
        {1000, "button", "About", 156, 7, 50, 14, kButton},
        {1004, "edit", "", 92, 20, 40, 14, kEdit},
        {1005, "edit", "", 92, 41, 40, 14, kEdit},
        {1001, "edit", "", 92, 87, 40, 14, kEdit},
        {1002, "edit", "", 92, 109, 40, 14, kEdit},
        {-1, "static", "Min (1 or more)", 15, 90, 48, 8, kLabel},
        {-1, "static", "Min (1 or more)", 15, 23, 48, 8, kLabel},
        {1006, "edit", "", 92, 156, 40, 14, kEdit},
        {-1, "button", "Frames to complete transition", 7, 7, 134, 60, kGroup},
        {-1, "static", "Max (not less than min)", 15, 46, 73, 8, kLabel},
        {-1, "button", "Frames between transitions", 7, 72, 133, 61, kGroup},
        {-1, "static", "Max (not less than min)", 15, 109, 73, 8, kLabel},
        {-1, "button", "Maximum image n by n", 7, 140, 133, 40, kGroup},
        {-1, "static", "n pixels (50 or more)", 15, 159, 70, 8, kLabel},
    };
    // This has to be an assertion: the loop counts the controls found and uses the same index for
    // the table, so a longer dialog would read past its end.
    ASSERT_EQ(std::size(expected), setup.items.size());
    for (size_t i = 0; i < setup.items.size(); ++i) {
        expectItem(setup.items[i], expected[i]);
    }
}

TEST_F(Resources, AboutBoxFollowsItsTable)
{
    const Dialog about = dialog(IDD_ABOUT);
    EXPECT_EQ("About Lumivex Screen Saver", about.caption);
    EXPECT_EQ(186, about.cx);
    EXPECT_EQ(95, about.cy);
    expectModalPopup(about);
    ASSERT_EQ(2u, about.items.size());
    expectItem(about.items[0], {1, "button", "OK", 72, 74, 50, 14, kDefault});
    // Id 1006 also belongs to an edit field of the setup dialog. Ids need to be unique only within
    // one dialog.
    expectItem(about.items[1], {1006, "edit", "", 17, 14, 152, 52,
                                ES_MULTILINE | ES_CENTER | ES_READONLY | WS_BORDER});
}

TEST_F(Resources, DescriptionIconsAndManifest)
{
    char description[64] = {};
    // The buffer starts zeroed, so a missing string leaves it empty and the comparison fails.
    LoadStringA(module, IDS_DESCRIPTION, description, sizeof description);
    EXPECT_STREQ("Lumivex", description);

    // Icon group 100: the 32 x 32 image with 16 colours first, then full
    // colour at 16, 32, 48 and 256 pixels (256 is written 0).
    const auto* group = static_cast<const BYTE*>(
        resource(MAKEINTRESOURCEA(IDI_SAVER), MAKEINTRESOURCEA(14)));  // RT_GROUP_ICON
    ASSERT_NE(nullptr, group);
    WORD count = 0;
    // The count is the third word of the group's header, after two words that are not checked.
    // Copying the bytes avoids relying on their alignment.
    std::memcpy(&count, group + 4, sizeof count);
    ASSERT_EQ(5, count);
    // Each row holds the side, the number of colours and the bits per pixel. Width and height are
    // both compared with the first column, so the images must be square.
    const int expected[5][3] = {{32, 16, 4}, {16, 0, 32}, {32, 0, 32}, {48, 0, 32}, {0, 0, 32}};
    for (int i = 0; i < 5; ++i) {
        // The header takes 6 bytes and each entry 14, so entry 2 starts at byte 34. Within an
        // entry, width, height and colour count are the first three bytes.
        const BYTE* entry = group + 6 + 14 * i;  // GRPICONDIRENTRY
        WORD bits = 0;
        std::memcpy(&bits, entry + 6, sizeof bits);
        EXPECT_EQ(expected[i][0], entry[0]) << "image " << i;
        EXPECT_EQ(expected[i][0], entry[1]) << "image " << i;
        EXPECT_EQ(expected[i][1], entry[2]) << "image " << i;
        EXPECT_EQ(expected[i][2], bits) << "image " << i;
    }
    // The shell picks each size it draws from the group.
    for (int side : {16, 32, 48, 256}) {
        HICON icon = static_cast<HICON>(
            LoadImageA(module, MAKEINTRESOURCEA(IDI_SAVER), IMAGE_ICON, side, side, 0));
        EXPECT_NE(nullptr, icon) << side;
        ICONINFO info = {};
        if (icon != nullptr && GetIconInfo(icon, &info)) {
            BITMAP bitmap = {};
            GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
            EXPECT_EQ(side, bitmap.bmWidth);
            EXPECT_EQ(32, bitmap.bmBitsPixel) << side;
            // GetIconInfo creates both bitmaps for the caller, who has to delete them; destroying
            // the icon does not do it.
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
        DestroyIcon(icon);
    }

    DWORD size = 0;
    const auto* manifest = static_cast<const char*>(
        resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24), &size));  // RT_MANIFEST
    ASSERT_NE(nullptr, manifest);
    // The manifest has no terminating zero that could be relied on, so the string is built with
    // the resource's size.
    const std::string text(manifest, size);
    EXPECT_NE(std::string::npos, text.find("PerMonitorV2"));
    EXPECT_NE(std::string::npos, text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));
}

// Looks in one language and code page block only; a text stored under another one comes back as
// "", like a missing text. The value points into block and is copied, so the result does not
// depend on the block's lifetime.
std::string versionString(const std::vector<BYTE>& block, const char* name)
{
    char* value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
        length == 0) {
        return "";
    }
    return std::string(value);
}

TEST(Version, TheProjectsVersionCopyrightAndLicence)
{
    const std::string path = saverPath();
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
    // Size 0 means that no version information could be read, and the calls below need a filled
    // block.
    ASSERT_NE(0u, size);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
    EXPECT_EQ(LUMIVEX_VERSION, versionString(block, "FileVersion"));
    EXPECT_EQ(LUMIVEX_VERSION, versionString(block, "ProductVersion"));
    EXPECT_EQ("Lumivex Screen Saver", versionString(block, "FileDescription"));
    const std::string copyright = versionString(block, "LegalCopyright");
    // Position 0 means that the text starts this way. The year is left open after its first two
    // digits, so a new year does not break the test.
    EXPECT_EQ(0u, copyright.find("Copyright (C) 20")) << copyright;
    EXPECT_NE(std::string::npos, copyright.find(" Lumivex developers")) << copyright;
    EXPECT_NE(std::string::npos, copyright.find("MIT licence")) << copyright;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The path "\\" selects the fixed numeric part, which is stored apart from the strings and
    // could differ from them. The pointer leads into block.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    char numbers[64];
    // Each 32-bit field packs two parts: 0x00010002 and 0x00030000 give "1.2.3". The fourth part,
    // the low word of the second field, is not compared.
    std::snprintf(numbers, sizeof numbers, "%u.%u.%u", unsigned{HIWORD(fixed->dwFileVersionMS)},
                  unsigned{LOWORD(fixed->dwFileVersionMS)}, unsigned{HIWORD(fixed->dwFileVersionLS)});
    EXPECT_EQ(LUMIVEX_VERSION, std::string(numbers));
}

} // namespace
