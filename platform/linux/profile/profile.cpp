// Profile files over real INI files in the user's configuration folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "platform/linux/profile/ini_document.h"
#include "platform/linux/profile/profile_overrides.h"
#include "platform/linux/win32_api.h"

namespace {

// Keeps the file directly inside the settings folder. Two dots are refused anywhere in the name,
// so "a..b.ini" fails too.
bool isSafeFileName(std::string_view name)
{
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

// A variable that is set but empty counts as unset, so profileFolder moves on to the next one.
const char* nonEmptyEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// The folder that holds the profile files, or false when none can be named.
bool profileFolder(std::string& folder)
{
    // Taken as it stands, with no subfolder added, and ahead of the other two. With only
    // HOME=/home/u set, the result is /home/u/.config/lumivex.
    if (const char* dir = nonEmptyEnv("LUMIVEX_CONFIG_DIR")) {
        folder = dir;
        return true;
    }
    // Relative XDG paths are invalid by definition and ignored.
    if (const char* xdg = nonEmptyEnv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        folder = std::string(xdg) + "/lumivex";
        return true;
    }
    if (const char* home = nonEmptyEnv("HOME")) {
        folder = std::string(home) + "/.config/lumivex";
        return true;
    }
    return false;
}

// Hands back the folder as well as the path, since replaceFile needs it to create missing folders.
bool profilePath(LPCSTR fileName, std::string& folder, std::string& path)
{
    if (fileName == nullptr || !isSafeFileName(fileName)) {
        std::fprintf(stderr, "lumivex: refusing profile file name \"%s\"\n",
                     fileName != nullptr ? fileName : "(null)");
        return false;
    }
    if (!profileFolder(folder)) {
        std::fputs("lumivex: no folder for settings (set HOME or LUMIVEX_CONFIG_DIR)\n", stderr);
        return false;
    }
    path = folder + "/" + fileName;
    return true;
}

// Missing is kept apart from Failed because a write may start from an empty document when there is
// no file yet, but must stop when an existing one cannot be read.
enum class ReadResult { Ok, Missing, Failed };

// Appends to text, so callers pass an empty string. A failure part way leaves in it what was read
// so far.
ReadResult readFile(const std::string& path, std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? ReadResult::Failed : ReadResult::Ok;
}

bool makeFolders(const std::string& folder)
{
    // Starts at 1 so that a leading slash does not yield an empty name. For "/a/b" it makes "/a",
    // then "/a/b".
    for (std::size_t slash = 1; slash <= folder.size(); ++slash) {
        if (slash == folder.size() || folder[slash] == '/') {
            const std::string prefix = folder.substr(0, slash);
            if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the result is checked to
    // be a folder.
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. An interrupted
// call is repeated; a return of 0 counts as failure, which rules out an endless loop.
bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// A temporary file in the same folder, renamed over the old one only once it
// is complete: a crash or a full disk never leaves a truncated file.
bool replaceFile(const std::string& folder, const std::string& path, const std::string& text)
{
    if (!makeFolders(folder)) {
        std::fprintf(stderr, "lumivex: cannot create folder %s: %s\n", folder.c_str(),
                     std::strerror(errno));
        return false;
    }
    // mkstemp overwrites the six X characters in place, so temp then holds the real name that
    // rename and unlink need. Being in the same folder keeps the rename within one file system.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        std::fprintf(stderr, "lumivex: cannot write settings in %s: %s\n", folder.c_str(),
                     std::strerror(errno));
        return false;
    }
    struct stat old_info {};
    // mkstemp creates the file for its owner alone, so the old file's permissions are carried
    // over, or 0644 is set when there is none.
    const mode_t mode = stat(path.c_str(), &old_info) == 0 ? (old_info.st_mode & 07777) : 0644;
    // fsync comes before the rename so that the new name does not point at data that has not
    // reached the disk.
    bool ok = fchmod(fd, mode) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    // close stands first in the expression so that it runs even after an earlier step failed.
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::fprintf(stderr, "lumivex: cannot write %s: %s\n", path.c_str(),
                     std::strerror(errno));
        unlink(temp.c_str());
    }
    return ok;
}

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Returns the length without the terminator and cuts what does not fit: "hello" with size 4 stores
// "hel" and returns 3. A size of 0 is turned away first, because size - 1 would wrap around.
DWORD copyOut(std::string_view text, LPSTR result, DWORD size)
{
    if (result == nullptr || size == 0) {
        return 0;
    }
    const std::size_t count = text.size() < size - 1 ? text.size() : size - 1;
    // An empty view may have a null data pointer, which memcpy must not be given.
    if (count > 0) {
        std::memcpy(result, text.data(), count);
    }
    result[count] = '\0';
    return static_cast<DWORD>(count);
}

DWORD readProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR result,
                        DWORD size, LPCSTR fileName)
{
    // The default is trimmed like a value from the file, and a null default becomes empty text.
    const std::string_view fallback =
        trimIniText(defaultText != nullptr ? defaultText : std::string_view());
    // Listing sections or keys is not needed by anything here.
    if (section == nullptr || key == nullptr) {
        return copyOut(std::string_view(), result, size);
    }
    std::string folder;
    std::string path;
    std::string text;
    if (!profilePath(fileName, folder, path)) {
        return copyOut(fallback, result, size);
    }
    const ReadResult read = readFile(path, text);
    if (read == ReadResult::Failed) {
        std::fprintf(stderr, "lumivex: cannot read %s: %s\n", path.c_str(),
                     std::strerror(errno));
    }
    // After a missing file the text is empty, so the lookup fails and the default is returned. A
    // failed read is reported but does not stop the call.
    IniDocument document;
    document.parse(text);
    std::string value;
    if (!document.find(section, key, value)) {
        return copyOut(fallback, result, size);
    }
    return copyOut(value, result, size);
}

BOOL writeProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName)
{
    // Each refused character would change how the line reads back. The key "a=b" with the text "1"
    // would be stored as "a=b=1" and found again as the key "a"; a bracket would end the section
    // name early, and a line break would start another line.
    if (section == nullptr || std::strchr(section, ']') != nullptr || hasLineBreak(section) ||
        (key != nullptr && (std::strchr(key, '=') != nullptr || hasLineBreak(key))) ||
        (text != nullptr && hasLineBreak(text))) {
        std::fputs("lumivex: refusing a profile entry that would break the file\n", stderr);
        return FALSE;
    }
    std::string folder;
    std::string path;
    std::string old_text;
    if (!profilePath(fileName, folder, path)) {
        return FALSE;
    }
    // Never replace a file we could not read: its content would be lost.
    if (readFile(path, old_text) == ReadResult::Failed) {
        std::fprintf(stderr, "lumivex: cannot read %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return FALSE;
    }
    IniDocument document;
    document.parse(old_text);
    // Null and empty differ: a null key removes the section and a null text removes the key, while
    // an empty text stores the key with an empty value.
    if (key == nullptr) {
        document.removeSection(section);
    } else if (text == nullptr) {
        document.removeKey(section, key);
    } else {
        document.set(section, key, text);
    }
    // The file is written anew even when a removal matched nothing.
    return replaceFile(folder, path, document.text()) ? TRUE : FALSE;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR result,
                               DWORD size, LPCSTR fileName)
{
    // Checked before the file name and the file, so an override works even when neither is usable.
    // Its text is not trimmed here.
    if (const char* given = lvProfileOverride(section, key)) return copyOut(given, result, size);
    // The strings and the document allocate memory; the exception is turned into an ordinary
    // result here so that callers of this C-style function need not handle it.
    try {
        return readProfileString(section, key, defaultText, result, size, fileName);
    } catch (const std::bad_alloc&) {
        std::fputs("lumivex: out of memory reading settings\n", stderr);
        // copyOut allocates nothing, so it still works here; the caller gets empty text, not its
        // default.
        return copyOut(std::string_view(), result, size);
    }
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName)
{
    try {
        return writeProfileString(section, key, text, fileName);
    } catch (const std::bad_alloc&) {
        std::fputs("lumivex: out of memory writing settings\n", stderr);
        return FALSE;
    }
}
