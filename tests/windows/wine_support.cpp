/*
 * Starts the saver as a child process and works its dialogs from outside, by listing windows,
 * reading and setting control texts, and posting commands. SaverProcess owns the process and
 * thread handles, while the window functions are free-standing and take the handles that
 * findDialog returns. The waits poll through waitFor, which also pumps this thread's messages. The
 * path and file helpers let a test prepare the settings before a run and read them after it has
 * ended.
 */
#include "tests/windows/wine_support.h"

#include <cstdio>
#include <cstdlib>

std::string saverPath()
{
    const char* path = std::getenv("LUMIVEX_SCR");
    return path != nullptr ? path : "Lumivex.scr";
}

SaverProcess::SaverProcess(const std::string& arguments)
{
    // The quotes keep a path with spaces in one piece, since CreateProcessA gets no separate
    // program name and takes it from the command line.
    std::string commandLine(1, '"');
    commandLine.append(saverPath()).append("\" ").append(arguments);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        // Null handles mark a process that did not start; running() and the destructor test for
        // them.
        info = {};
    }
}

SaverProcess::~SaverProcess()
{
    if (info.hProcess == nullptr) {
        return;
    }
    if (running()) {
        TerminateProcess(info.hProcess, 99);
        // TerminateProcess returns before the process is gone. Waiting, for at most 5 seconds,
        // keeps it from overlapping the next run or holding on to its files.
        WaitForSingleObject(info.hProcess, 5000);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

bool SaverProcess::running()
{
    // A timeout of zero only samples the state: WAIT_TIMEOUT means the process has not ended yet.
    return info.hProcess != nullptr && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT;
}

long SaverProcess::waitForExit(DWORD milliseconds)
{
    if (!waitFor([this] { return !running(); }, milliseconds)) {
        return -1;
    }
    DWORD status = 0;
    GetExitCodeProcess(info.hProcess, &status);
    return static_cast<long>(status);
}

void pumpFor(DWORD milliseconds)
{
    // The condition never holds, so waitFor pumps messages until the time is up.
    waitFor([] { return false; }, milliseconds);
}

namespace {

struct DialogSearch {
    const char* caption;
    HWND owner;
    HWND found;
};

// Called for each top-level window; TRUE goes on to the next one, FALSE ends the search. The class
// "#32770" is that of standard dialogs, message boxes included.
BOOL CALLBACK matchDialog(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<DialogSearch*>(parameter);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    if (std::string(className) != "#32770" || !IsWindowVisible(window) ||
        windowText(window) != search->caption) {
        return TRUE;
    }
    // A null owner in the search accepts a dialog of any owner.
    if (search->owner != nullptr && GetWindow(window, GW_OWNER) != search->owner) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

struct ChildSearch {
    const char* className;
    std::vector<std::string> texts;
};

BOOL CALLBACK collectChild(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<ChildSearch*>(parameter);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    // Window class names do not depend on case, so "BUTTON" and "Button" must match.
    if (lstrcmpiA(className, search->className) == 0) {
        search->texts.push_back(windowText(window));
    }
    return TRUE;
}

} // namespace

HWND findDialog(const char* caption, HWND owner)
{
    DialogSearch search = {caption, owner, nullptr};
    EnumWindows(matchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string windowText(HWND window)
{
    // Longer texts are cut to 1023 characters, and a failed call leaves the empty string.
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string itemText(HWND dialog, int id)
{
    char text[1024] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void setItemText(HWND dialog, int id, const char* text)
{
    SetDlgItemTextA(dialog, id, text);
}

void pressButton(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::vector<std::string> childTexts(HWND parent, const char* className)
{
    ChildSearch search = {className, {}};
    EnumChildWindows(parent, collectChild, reinterpret_cast<LPARAM>(&search));
    return search.texts;
}

bool isCentredOnScreen(HWND window)
{
    RECT outer;
    GetWindowRect(window, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // The division drops the half pixel, so a window 101 wide on a screen 640 wide must start
    // exactly at 269.
    return outer.left == (GetSystemMetrics(SM_CXSCREEN) - width) / 2 &&
           outer.top == (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
}

std::string controlIniPath()
{
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\CONTROL.INI";
}

std::string userSettingsFolder()
{
    char folder[MAX_PATH] = {};
    // The saver inherits this process's environment, so both arrive at the same folder.
    GetEnvironmentVariableA("APPDATA", folder, MAX_PATH);
    return std::string(folder) + "\\Lumivex";
}

std::string userIniPath()
{
    return userSettingsFolder() + "\\CONTROL.INI";
}

bool fileExists(const std::string& path)
{
    // True for a folder as well as for a file.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string readFile(const std::string& path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            bytes.append(buffer, count);
        }
        std::fclose(file);
    }
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps the line ends as given. Earlier content is replaced, and nothing is
    // written when the folder is missing.
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}
