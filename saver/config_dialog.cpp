/*
 * Runs the setup dialog over settings variables shared with the saver. Opening it loads and shows
 * them; OK reads the boxes back, checks the values and saves them, and closes the dialog only if
 * both steps succeed. The module handle must be registered before the About button is used,
 * because the box's template is looked up through it.
 */
#include <cstdint>
#include <cstdio>

#include "platform/screensaver.h"
#include "platform/settings_file.h"
#include "resources/resource_ids.h"
#include "saver/dialogs.h"
#include "saver/settings.h"

static_assert(IDD_SETUP == DLG_SCRNSAVECONFIGURE, "the library shows the setup dialog by this id");

HINSTANCE moduleInstance = nullptr;

BOOL WINAPI RegisterDialogClasses(HANDLE instance)
{
    moduleInstance = static_cast<HINSTANCE>(instance);
    return TRUE;
}

void centreOnScreen(HWND dialog)
{
    RECT outer;
    GetWindowRect(dialog, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // On a screen 1920 wide, a dialog 400 wide starts at (1920 - 400) / 2 = 760.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    MoveWindow(dialog, x, y, width, height, TRUE);
}

namespace {

// Shown unsigned, so a hand-edited -5 reads 4294967291.
void showNumber(HWND dialog, int id, std::int32_t value)
{
    SetDlgItemInt(dialog, id, static_cast<UINT>(value), FALSE);
}

// An empty box or text that is not an unsigned number reads as 0, with no separate sign of
// failure. The cast turns 4294967291 back into -5.
std::int32_t readNumber(HWND dialog, int id)
{
    return static_cast<std::int32_t>(GetDlgItemInt(dialog, id, nullptr, FALSE));
}

void showSettings(HWND dialog)
{
    showNumber(dialog, IDC_DELAY_MIN, DelayMin);
    showNumber(dialog, IDC_DELAY_MAX, DelayMax);
    showNumber(dialog, IDC_FRAMES_MIN, MorphSteps);
    // MorphDelay is the span above MorphSteps: 50 steps and a span of 150 show as 200. Unsigned
    // addition keeps an overflowing sum defined.
    showNumber(dialog, IDC_FRAMES_MAX,
               static_cast<std::int32_t>(static_cast<std::uint32_t>(MorphSteps) +
                                         static_cast<std::uint32_t>(MorphDelay)));
    showNumber(dialog, IDC_MAX_SIZE, MaxSize);
}

// The variables keep what was read even when the values are refused.
bool readAndCheckSettings(HWND dialog)
{
    DelayMin = readNumber(dialog, IDC_DELAY_MIN);
    DelayMax = readNumber(dialog, IDC_DELAY_MAX);
    MorphSteps = readNumber(dialog, IDC_FRAMES_MIN);
    MorphDelay = readNumber(dialog, IDC_FRAMES_MAX);
    // The box holds the greatest frame count; wrap like 32-bit hardware does.
    MorphDelay = static_cast<std::int32_t>(static_cast<std::uint32_t>(MorphDelay) -
                                           static_cast<std::uint32_t>(MorphSteps));
    MaxSize = readNumber(dialog, IDC_MAX_SIZE);
    return brokenSettingsRules(DelayMin, DelayMax, MorphSteps, MorphDelay, MaxSize) == 0;
}

// Changes the variables and the boxes but not the stored settings; those change only through OK.
// Cancel does not put the earlier values back.
void resetSettings(HWND dialog)
{
    DelayMin = kDefaultDelayMin;
    DelayMax = kDefaultDelayMax;
    MorphSteps = kDefaultMorphSteps;
    MorphDelay = kDefaultMorphDelay;
    MaxSize = kDefaultMaxSize;
    showSettings(dialog);
}

// Tells why the settings were not saved; the dialog stays open with what
// the user typed.
void showSaveFailure(HWND dialog)
{
    // Must come first, since later system calls may replace the thread's last error.
    const DWORD error = GetLastError();
    char reason[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  0, reason, sizeof reason, nullptr);
    // System messages usually end in CR LF, which would break up the text shown. Testing the
    // length first keeps the index from going below zero.
    while (length > 0 && (reason[length - 1] == '\r' || reason[length - 1] == '\n' || reason[length - 1] == ' ')) {
        --length;
    }
    reason[length] = '\0';
    if (length == 0) {
        std::snprintf(reason, sizeof reason, "error %lu", static_cast<unsigned long>(error));
    }
    char text[1024];
    std::snprintf(text, sizeof text, "Could not save the settings to %s: %s", settingsFileForWriting(), reason);
    MessageBoxA(dialog, text, "Error", MB_OK);
}

void onCommand(HWND dialog, int id)
{
    switch (id) {
    case IDC_OK:
        if (!readAndCheckSettings(dialog)) {
            MessageBoxA(dialog, "Illegal parameters!", "Error", MB_OK);
        } else if (saveSettings()) {
            EndDialog(dialog, 1);
        } else {
            showSaveFailure(dialog);
        }
        break;
    case IDC_CANCEL:
        EndDialog(dialog, 0);
        break;
    case IDC_ABOUT:
        // Modal: the setup dialog is disabled until the About box ends.
        DialogBoxParamA(moduleInstance, MAKEINTRESOURCEA(IDD_ABOUT), dialog, aboutDialogThunk, 0);
        break;
    case IDC_RESET:
        resetSettings(dialog);
        break;
    default:
        break;
    }
}

} // namespace

BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        centreOnScreen(dialog);
        // Must precede showSettings, which fills the boxes from the variables.
        loadSettings();
        showSettings(dialog);
        return TRUE;
    case WM_COMMAND:
        onCommand(dialog, LOWORD(wParam));
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK configureDialogThunk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
}
