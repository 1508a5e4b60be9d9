// Helpers for driving Lumivex.scr from a Win32 test program under Wine:
// starting it, finding its windows, pressing buttons with messages.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Lumivex.scr's Windows path, from the environment variable LUMIVEX_SCR.
std::string saverPath();

// A started saver process; terminated on destruction if still running.
class SaverProcess {
public:
    explicit SaverProcess(const std::string& arguments);
    ~SaverProcess();
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;

    bool started() const { return info.hProcess != nullptr; }
    // The exit status, or -1 when the process did not end in time.
    long waitForExit(DWORD milliseconds);
    bool running();
    DWORD processId() const { return info.dwProcessId; }

private:
    PROCESS_INFORMATION info = {};
};

// Polls until pred() holds or the time runs out; pumps this thread's messages.
template <typename Predicate>
bool waitFor(Predicate pred, DWORD milliseconds = 20000)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (pred()) {
            return true;
        }
        if (GetTickCount() - start > milliseconds) {
            return false;
        }
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(20);
    }
}

// Keeps this thread's windows responsive for a while.
void pumpFor(DWORD milliseconds);

// A visible dialog with this caption, owned by owner when owner is given.
HWND findDialog(const char* caption, HWND owner = nullptr);
std::string windowText(HWND window);
std::string itemText(HWND dialog, int id);
void setItemText(HWND dialog, int id, const char* text);
// Posts the button's click, so a modal box it opens does not block us.
void pressButton(HWND dialog, int id);
// Texts of the child windows of the given class, in Z order.
std::vector<std::string> childTexts(HWND parent, const char* className);
bool isCentredOnScreen(HWND window);

// CONTROL.INI in the Windows folder of the prefix.
std::string controlIniPath();
// The user's own settings folder and file, under %APPDATA%.
std::string userSettingsFolder();
std::string userIniPath();
bool fileExists(const std::string& path);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
