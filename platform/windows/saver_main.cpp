// The process entry of Lumivex.scr: picks the mode from the command line.
#include <cstdio>

#include "platform/screensaver.h"
#include "platform/windows/command_line.h"
#include "platform/windows/saver_window.h"
#include "saver/dialogs.h"

// After windows.h, which it needs.
#include <commctrl.h>

namespace {

HWND namedWindow(const SaverCommand& command)
{
    return reinterpret_cast<HWND>(command.window);
}

int configure(HINSTANCE instance, const SaverCommand& command)
{
    HWND owner = GetForegroundWindow();
    if (command.namesWindow) {
        owner = namedWindow(command);
        if (!IsWindow(owner)) {
            // Whoever asked for the dialog is gone or mistaken; say so
            // rather than vanish without a trace.
            char text[160];
            std::snprintf(text, sizeof text,
                          "Cannot open the settings: the command line names window %llu, "
                          "which does not exist.",
                          static_cast<unsigned long long>(command.window));
            MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONERROR);
            return 1;
        }
    }
    // Owning the desktop would disable it while the dialog is open.
    if (owner == GetDesktopWindow()) {
        owner = nullptr;
    }
    // The manifest asks for the themed controls; this loads them.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (!RegisterDialogClasses(instance)) {
        return 0;
    }
    DialogBoxParamA(instance, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), owner,
                    configureDialogThunk, 0);
    return 0;
}

int preview(HINSTANCE instance, const SaverCommand& command)
{
    HWND parent = namedWindow(command);
    if (!command.namesWindow || !IsWindow(parent)) {
        return 1;
    }
    return runSaverWindow(instance, parent);
}

int fullScreen(HINSTANCE instance)
{
    // One full-screen saver at a time; the handle lives as long as the process.
    CreateMutexA(nullptr, TRUE, "Lumivex.ScreenSaver.FullScreen");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        return 0;
    }
    return runSaverWindow(instance, nullptr);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int)
{
    const SaverCommand command = parseCommandLine(arguments);
    switch (command.mode) {
    case SaverMode::FullScreen:
        return fullScreen(instance);
    case SaverMode::Preview:
        return preview(instance, command);
    case SaverMode::ChangePassword:
        // Desktop passwords belong to the system nowadays.
        return 0;
    case SaverMode::Configure:
    default:
        return configure(instance, command);
    }
}
