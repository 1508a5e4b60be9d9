// The subset of the Windows programming interface that the saver uses,
// declared for Linux. Types, names and numeric values follow the public
// Windows ABI so the saver compiles unchanged on both platforms; everything
// behind them is our own (memory bitmaps, X11 or headless windows, GTK
// dialogs, an INI file store).
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef unsigned int UINT;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* HANDLE;
typedef void* HGDIOBJ;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Opaque handles: each points at an object of the Linux layer.
struct LvWindow;
struct LvDeviceContext;
struct LvBitmap;
struct LvModule;
typedef LvWindow* HWND;
typedef LvDeviceContext* HDC;
typedef LvBitmap* HBITMAP;
typedef LvModule* HINSTANCE;
struct LvMonitor;
typedef LvMonitor* HMONITOR;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
typedef MONITORINFO* LPMONITORINFO;

// Only the fields the saver reads are meaningful on Linux; the rest keep
// the Windows names so code reads the same on both platforms.
struct CREATESTRUCTA {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef BOOL (*MONITORENUMPROC)(HMONITOR, HDC, LPRECT, LPARAM);

#define LOWORD(l) ((WORD)(((UINT_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((UINT_PTR)(l)) >> 16) & 0xffff))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))
#define MAKEINTRESOURCEA(i) ((LPCSTR)((UINT_PTR)((WORD)(i))))
#define IS_INTRESOURCE(p) ((((UINT_PTR)(p)) >> 16) == 0)

// Window messages.
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_ERASEBKGND 0x0014
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_DISPLAYCHANGE 0x007E
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_RBUTTONDOWN 0x0204
#define WM_MBUTTONDOWN 0x0207

// WM_SIZE kinds.
#define SIZE_RESTORED 0

// Monitors.
#define MONITORINFOF_PRIMARY 0x00000001u

// Dialog command identifiers.
#define IDOK 1
#define IDCANCEL 2

// Raster operations.
#define SRCCOPY 0x00CC0020u
#define BLACKNESS 0x00000042u

// Bounds accumulation (SetBoundsRect).
#define DCB_RESET 0x0001u
#define DCB_ACCUMULATE 0x0002u
#define DCB_SET (DCB_RESET | DCB_ACCUMULATE)
#define DCB_ENABLE 0x0004u
#define DCB_DISABLE 0x0008u

// Bitmaps.
#define BI_RGB 0
#define DIB_RGB_COLORS 0

// Message boxes.
#define MB_OK 0x00000000u
#define MB_ICONERROR 0x00000010u

// Screen metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

// GDI.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD offset);
HDC CreateCompatibleDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteDC(HDC dc);
BOOL DeleteObject(HGDIOBJ object);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop);
// Bounds as in Windows: with accumulation on, every fill and copy into the
// context adds what it touched (window contexts: as far as the source
// reaches); DCB_ACCUMULATE adds a rectangle either way. Both return the
// state before (DCB_ENABLE or DCB_DISABLE, with DCB_SET or DCB_RESET), 0
// for a handle that is no device context; GetBoundsRect gives the bounds
// (0, 0, 0, 0 when empty) and clears them with DCB_RESET.
UINT SetBoundsRect(HDC dc, const RECT* rect, UINT flags);
UINT GetBoundsRect(HDC dc, RECT* rect, UINT flags);
// Not in Windows' GDI: the owner of a 24-bit bitmap lends the list of what
// it wrote (platform/lit_blocks.h), kept up to date as it writes, or null to
// take it back. Lent before the bitmap is first selected, it promises that
// every write into the bitmap's memory since the bitmap was made (or last
// filled black whole while a list was lent) is in the list's box; lent
// later, it is trusted from the next such fill. Fills and copies then touch
// only the box, or only the listed blocks. This GDI empties the list when it
// blackens the whole bitmap and adds to its box, marking it incomplete, when
// it copies anything into it. False for a handle that is no bitmap.
struct LvLitBlocks;
BOOL lvWatchLitBlocks(HBITMAP bitmap, LvLitBlocks* blocks);

// USER: windows, timers, painting.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL UpdateWindow(HWND window);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
void PostQuitMessage(int exitCode);
BOOL GetClientRect(HWND window, RECT* rect);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL ClientToScreen(HWND window, LPPOINT point);

// USER: monitors, in screen coordinates. EnumDisplayMonitors takes no device
// context on Linux (a non-null one makes it fail); a clip rectangle limits
// which monitors are listed, as on Windows.
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data);
BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);

// USER: dialogs.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
int GetSystemMetrics(int index);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

// Profile files.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR result,
                               DWORD size, LPCSTR fileName);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName);
// "key=value" lines, each ended by a zero byte, the list by a second one.
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR result, DWORD size, LPCSTR fileName);
BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName);

// Errors. Besides the Windows codes named here, the stand-in's last error
// can be a system error number (errno) marked as an application code; FormatMessageA
// gives the text of both.
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_MORE_DATA 234u
#define LV_SYSTEM_ERROR(number) (0x20000000u | static_cast<DWORD>(number))
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
DWORD GetLastError();
void SetLastError(DWORD error);
DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, void* arguments);

// Diagnostics.
void OutputDebugStringA(LPCSTR text);
