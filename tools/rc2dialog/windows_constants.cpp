/*
 * Supplies the system names a script may use without defining them, as one table from name to
 * number that is built once and then only read. Some style bits are also constants in the header,
 * so a value present in both places has to be changed in both.
 */
#include "tools/rc2dialog/windows_constants.h"

// Several names share a value, such as WS_TABSTOP and WS_MAXIMIZEBOX at 0x00010000, so a number
// cannot be turned back into one name. Zero is a real value here, as for WS_OVERLAPPED; a lookup
// has to test whether the name is present, not whether the result is nonzero.
const std::map<std::string, std::int64_t>& windowsConstants() {
    // Built on the first call; C++ makes this initialisation happen once even with several
    // threads. The 64-bit values keep WS_POPUP positive at 2147483648 beside the -1 of IDC_STATIC.
    // Combined styles are written out as finished numbers: WS_CAPTION is WS_BORDER | WS_DLGFRAME,
    // 0x00800000 | 0x00400000 = 0x00C00000. If a name were listed twice, the map would keep only
    // one entry.
    static const std::map<std::string, std::int64_t> constants = {
        // Window styles.
        {"WS_OVERLAPPED", 0x00000000}, {"WS_TABSTOP", 0x00010000}, {"WS_GROUP", 0x00020000},
        {"WS_MAXIMIZEBOX", 0x00010000}, {"WS_MINIMIZEBOX", 0x00020000},
        {"WS_THICKFRAME", 0x00040000}, {"WS_SIZEBOX", 0x00040000}, {"WS_SYSMENU", 0x00080000},
        {"WS_HSCROLL", 0x00100000}, {"WS_VSCROLL", 0x00200000}, {"WS_DLGFRAME", 0x00400000},
        {"WS_BORDER", 0x00800000}, {"WS_CAPTION", 0x00C00000}, {"WS_MAXIMIZE", 0x01000000},
        {"WS_CLIPCHILDREN", 0x02000000}, {"WS_CLIPSIBLINGS", 0x04000000},
        {"WS_DISABLED", 0x08000000}, {"WS_VISIBLE", 0x10000000}, {"WS_MINIMIZE", 0x20000000},
        {"WS_CHILD", 0x40000000}, {"WS_POPUP", 0x80000000},
        {"WS_OVERLAPPEDWINDOW", 0x00CF0000}, {"WS_POPUPWINDOW", 0x80880000},
        // Extended window styles.
        {"WS_EX_DLGMODALFRAME", 0x00000001}, {"WS_EX_TOPMOST", 0x00000008},
        {"WS_EX_TRANSPARENT", 0x00000020}, {"WS_EX_TOOLWINDOW", 0x00000080},
        {"WS_EX_WINDOWEDGE", 0x00000100}, {"WS_EX_CLIENTEDGE", 0x00000200},
        {"WS_EX_CONTEXTHELP", 0x00000400}, {"WS_EX_STATICEDGE", 0x00020000},
        {"WS_EX_APPWINDOW", 0x00040000},
        // Dialog styles.
        {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_3DLOOK", 0x04}, {"DS_FIXEDSYS", 0x08},
        {"DS_NOFAILCREATE", 0x10}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40},
        {"DS_MODALFRAME", 0x80}, {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200},
        {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800}, {"DS_CENTERMOUSE", 0x1000},
        {"DS_CONTEXTHELP", 0x2000}, {"DS_SHELLFONT", 0x48},
        // Button styles.
        {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2},
        {"BS_AUTOCHECKBOX", 0x3}, {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5},
        {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7}, {"BS_AUTORADIOBUTTON", 0x9},
        {"BS_LEFT", 0x100}, {"BS_RIGHT", 0x200}, {"BS_CENTER", 0x300}, {"BS_TOP", 0x400},
        {"BS_BOTTOM", 0x800}, {"BS_VCENTER", 0xC00}, {"BS_MULTILINE", 0x2000},
        {"BS_FLAT", 0x8000},
        // Edit styles.
        {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4},
        {"ES_UPPERCASE", 0x8}, {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20},
        {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", 0x80}, {"ES_NOHIDESEL", 0x100},
        {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000},
        {"ES_NUMBER", 0x2000},
        // Static styles.
        {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3},
        {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_NOPREFIX", 0x80}, {"SS_NOTIFY", 0x100},
        {"SS_CENTERIMAGE", 0x200}, {"SS_SUNKEN", 0x1000},
        // Command identifiers.
        {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5},
        {"IDYES", 6}, {"IDNO", 7}, {"IDCLOSE", 8}, {"IDHELP", 9}, {"IDC_STATIC", -1},
        // Languages, for LANGUAGE statements.
        {"LANG_NEUTRAL", 0x00}, {"LANG_ENGLISH", 0x09}, {"SUBLANG_NEUTRAL", 0x00},
        {"SUBLANG_DEFAULT", 0x01}, {"SUBLANG_ENGLISH_US", 0x01},
    };
    // The reference stays valid until the program ends. The map is const, so callers need find or
    // at, not operator[].
    return constants;
}
