// Settings on Windows live in the user's roaming application data folder: a
// standard account cannot write the Windows folder, and a 64-bit program with
// a manifest gets no file virtualisation, so a bare "CONTROL.INI" would never
// be saved there. A file that an older installation or an administrator left
// in the Windows folder is still read until the user saves their own.
#include "platform/settings_file.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>

namespace {

constexpr char kFolderName[] = "Lumivex";
constexpr char kFileName[] = "CONTROL.INI";

// Long enough for any path the ANSI profile calls can take.
char perUserFile[MAX_PATH + sizeof kFolderName + sizeof kFileName + 2];

// The roaming folder in the ANSI code page. The profile calls take ANSI
// paths, so a folder whose name the code page cannot spell is named by its
// short form, which is plain ASCII.
bool roamingFolder(char* folder, DWORD size)
{
    PWSTR wide = nullptr;
    const bool found = SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &wide));
    bool ok = false;
    if (found) {
        BOOL lossy = FALSE;
        int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, folder,
                                         static_cast<int>(size), nullptr, &lossy);
        if (length == 0 || lossy) {
            wchar_t shortName[MAX_PATH];
            const DWORD shortLength = GetShortPathNameW(wide, shortName, MAX_PATH);
            lossy = FALSE;
            length = shortLength > 0 && shortLength < MAX_PATH
                         ? WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, shortName, -1, folder,
                                               static_cast<int>(size), nullptr, &lossy)
                         : 0;
        }
        ok = length > 0 && !lossy;
    }
    CoTaskMemFree(wide);
    return ok;
}

// Adds "\name" to the path in buffer; false when it does not fit.
bool appendName(char* buffer, DWORD size, const char* name)
{
    const int length = lstrlenA(buffer);
    const char* separator = length > 0 && buffer[length - 1] == '\\' ? "" : "\\";
    const int added = std::snprintf(buffer + length, size - static_cast<DWORD>(length), "%s%s",
                                    separator, name);
    return added > 0 && static_cast<DWORD>(length + added) < size;
}

// "<roaming>\Lumivex", or false when the system names no roaming folder.
bool perUserFolder(char* folder, DWORD size)
{
    return roamingFolder(folder, MAX_PATH) && appendName(folder, size, kFolderName);
}

bool isFile(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

const char* settingsFileForReading()
{
    if (perUserFolder(perUserFile, sizeof perUserFile) &&
        appendName(perUserFile, sizeof perUserFile, kFileName) && isFile(perUserFile)) {
        return perUserFile;
    }
    // The bare name resolves to the Windows folder, as it always has.
    return kFileName;
}

const char* settingsFileForWriting()
{
    if (!perUserFolder(perUserFile, sizeof perUserFile)) {
        perUserFile[0] = '\0';
        return perUserFile;
    }
    // A folder we cannot make is reported by the write that follows.
    CreateDirectoryA(perUserFile, nullptr);
    if (!appendName(perUserFile, sizeof perUserFile, kFileName)) {
        perUserFile[0] = '\0';
    }
    return perUserFile;
}
