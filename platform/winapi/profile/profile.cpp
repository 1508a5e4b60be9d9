// Profile files over real INI files in the user's configuration folder.
// Each write is one read-modify-write of the whole file under a lock on its
// folder, replacing the file in one rename; reads parse a file once and keep
// it until it changes on disk.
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
#include <utility>
#include <vector>

#include "platform/winapi/files/atomic_file.h"
#include "platform/winapi/files/folder_lock.h"
#include "platform/winapi/profile/ini_document.h"
#include "platform/profile_overrides.h"
#include "platform/winapi/profile/profile_status.h"
#include "platform/winapi/win32_api.h"

namespace {

// Set on failed writes and cleared by nothing here, so a later write that succeeds does not hide
// an earlier failure.
bool a_write_failed = false;
LvProfileMirror mirror = nullptr;

// The same fault met again (each key of a load, each try of a save) is
// told once.
void report(const std::string& message)
{
    // Only the latest message is remembered: the sequence A, A, B, A prints A, B, A.
    static std::string last;
    if (message != last) {
        std::fprintf(stderr, "lumivex: %s\n", message.c_str());
        last = message;
    }
}

// Keeps a bare name inside the settings folder. Two dots in a row are refused wherever they stand,
// so "a..b.ini" is turned down as well as "..".
bool isSafeFileName(std::string_view name)
{
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

// An empty variable counts as unset, so profileFolder goes on to the next candidate instead of
// building a path from nothing.
const char* nonEmptyEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// The folder that holds the profile files, or false when none can be named.
bool profileFolder(std::string& folder)
{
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

// Fills both folder and path, or reports the reason, sets the last error and returns false. Only a
// full path skips the name check and the environment; the null test has to come before
// isSafeFileName, which builds a string_view from the pointer.
bool profilePath(LPCSTR fileName, std::string& folder, std::string& path)
{
    // A full path is used as it is, as the system does.
    if (fileName != nullptr && fileName[0] == '/') {
        path = fileName;
        folder = folderOf(path);
        return true;
    }
    if (fileName == nullptr || !isSafeFileName(fileName)) {
        report(std::string("refusing profile file name \"") + (fileName != nullptr ? fileName : "(null)") + "\"");
        SetLastError(LV_SYSTEM_ERROR(EINVAL));
        return false;
    }
    if (!profileFolder(folder)) {
        report("no folder for settings (set HOME or LUMIVEX_CONFIG_DIR)");
        SetLastError(LV_SYSTEM_ERROR(ENOENT));
        return false;
    }
    path = folder + "/" + fileName;
    return true;
}

// Missing is kept apart from Failed because an absent file is normal: reads fall back to defaults
// and a write starts from empty text, while Failed stops a write.
enum class ReadResult { Ok, Missing, Failed };

// Reads a regular file whole; a FIFO or device is never opened for reading
// in a way that could block.
ReadResult readFile(const std::string& path, std::string& text, struct stat* info, int& number)
{
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer; the type
    // is checked before anything is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        number = errno;
        return number == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    ReadResult result = ReadResult::Ok;
    // Asking the descriptor rather than the path makes info describe the very file being read,
    // even if another one is renamed over the path meanwhile. The cache relies on that.
    if (fstat(fd, info) != 0) {
        number = errno;
        result = ReadResult::Failed;
    } else if (!S_ISREG(info->st_mode)) {
        number = kErrorNotRegularFile;
        result = ReadResult::Failed;
    } else {
        // The size is only a hint for the allocation. The loop runs until read() returns 0, so a
        // file that grew since fstat is still taken to its end.
        text.reserve(static_cast<std::size_t>(info->st_size));
        char chunk[65536];
        ssize_t got;
        while ((got = read(fd, chunk, sizeof chunk)) != 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                number = errno;
                // Text may hold a partial file at this point, so callers must look at the result
                // before using it.
                result = ReadResult::Failed;
                break;
            }
            text.append(chunk, static_cast<std::size_t>(got));
        }
    }
    close(fd);
    return result;
}

// A file replaced by rename shows up as another inode, and one edited in place by its size or
// times. The change time is compared too, since a program can set the modification time back but
// not that one.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The last file read, kept while it stays the same on disk.
struct CachedFile {
    bool valid = false;
    std::string path;
    struct stat info {};
    IniDocument document;
};

CachedFile& cache()
{
    static CachedFile cached;
    return cached;
}

// The document for reading: from the cache when the file has not changed.
const IniDocument& documentForReading(const std::string& path)
{
    static const IniDocument empty;
    CachedFile& cached = cache();
    struct stat info {};
    if (cached.valid && cached.path == path && stat(path.c_str(), &info) == 0 && sameFile(info, cached.info)) {
        return cached.document;
    }
    // Cleared before the reading and parsing, so that a failure or an exception halfway cannot
    // leave a half-filled document marked as good.
    cached.valid = false;
    std::string text;
    int number = 0;
    const ReadResult read = readFile(path, text, &info, number);
    if (read == ReadResult::Failed) {
        report("cannot read " + path + ": " + fileErrorText(number));
    }
    // A missing file is not reported. Neither outcome is cached, so the next read tries the disk
    // again.
    if (read != ReadResult::Ok) {
        return empty;
    }
    cached.document.parse(text);
    cached.path = path;
    cached.info = info;
    cached.valid = true;
    return cached.document;
}

// Creates each parent in turn: "/home/u/.config" tries "/home", "/home/u", then the whole path.
// Starting at 1 skips the empty prefix before the leading slash. On failure errno holds the reason
// for the caller's message.
bool makeFolders(const std::string& folder)
{
    for (std::size_t slash = 1; slash <= folder.size(); ++slash) {
        if (slash == folder.size() || folder[slash] == '/') {
            const std::string prefix = folder.substr(0, slash);
            if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    // EEXIST is also what mkdir gives when a plain file has the name, so the end result is checked
    // to be a folder.
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// Returns FALSE so that a caller can report, set the last error, note the failure and leave in one
// statement.
BOOL failWrite(const std::string& message, int number)
{
    report(message);
    SetLastError(LV_SYSTEM_ERROR(number));
    a_write_failed = true;
    return FALSE;
}

// One locked read-modify-write of the file. edit() returns false to refuse
// the change; nothing is written then.
template <typename Edit>
BOOL editProfile(LPCSTR fileName, Edit edit)
{
    std::string folder;
    std::string path;
    if (!profilePath(fileName, folder, path)) {
        // profilePath has already reported the fault and set the last error, so only the flag is
        // left to set.
        a_write_failed = true;
        return FALSE;
    }
    if (!makeFolders(folder)) {
        return failWrite("cannot create folder " + folder + ": " + std::strerror(errno), errno);
    }
    // The lock is taken on the folder of the file that links lead to, so writers that reach one
    // file through different links meet at the same lock.
    std::string target;
    if (!followLinks(path, target)) {
        return failWrite("cannot write " + path + ": " + std::strerror(errno), errno);
    }
    FolderLock lock;
    if (!lock.lock(folderOf(target))) {
        return failWrite("cannot write " + path + ": " + std::strerror(errno), errno);
    }
    std::string old_text;
    struct stat info {};
    int number = 0;
    const ReadResult read = readFile(target, old_text, &info, number);
    // Never replace a file we could not read: its content would be lost.
    if (read == ReadResult::Failed) {
        return failWrite("cannot write " + path + ": " + fileErrorText(number), number);
    }
    IniDocument document;
    document.parse(old_text);
    if (!edit(document)) {
        return failWrite("refusing a profile entry that would not read back as written", EINVAL);
    }
    const std::string new_text = document.text();
    // An edit that changes nothing leaves both the file and the mirror alone. A missing file does
    // not take this way out, even if the new text is empty too, because it still has to be
    // created.
    if (read == ReadResult::Ok && new_text == old_text) {
        return TRUE;
    }
    AtomicFile file;
    std::string error;
    if (!file.open(path, error) || !file.write(new_text, error)) {
        return failWrite(error, file.errorNumber());
    }
    // Before the file is replaced, so that a refusal changes nothing.
    if (mirror != nullptr && !mirror(path, new_text, number)) {
        return failWrite("cannot store " + path + ": " + fileErrorText(number), number);
    }
    if (!file.commit(error)) {
        return failWrite(error, file.errorNumber());
    }
    // Makes the next read parse the new file instead of relying on the comparison of file details.
    cache().valid = false;
    return TRUE;
}

// Copies at most size - 1 bytes and ends them with a zero, returning the count without it:
// "abcdef" into 5 bytes gives "abcd" and 4. With no room even for the zero, nothing is written.
DWORD copyOut(std::string_view text, LPSTR result, DWORD size)
{
    if (result == nullptr || size == 0) {
        return 0;
    }
    const std::size_t count = text.size() < size - 1 ? text.size() : size - 1;
    // An empty string_view may hold a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0) {
        std::memcpy(result, text.data(), count);
    }
    result[count] = '\0';
    return static_cast<DWORD>(count);
}

// The default, trimmed first, answers for a refused file name, an unreadable or missing file and
// an absent key. A null section or key gives an empty string instead.
DWORD readProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR result,
                        DWORD size, LPCSTR fileName)
{
    const std::string_view fallback =
        trimIniText(defaultText != nullptr ? defaultText : std::string_view());
    // Listing sections or keys is not needed by anything here.
    if (section == nullptr || key == nullptr) {
        return copyOut(std::string_view(), result, size);
    }
    std::string folder;
    std::string path;
    if (!profilePath(fileName, folder, path)) {
        return copyOut(fallback, result, size);
    }
    std::string value;
    if (!documentForReading(path).find(section, key, value)) {
        return copyOut(fallback, result, size);
    }
    return copyOut(value, result, size);
}

// "key=value" lines, each ended by a zero, the list by a second zero.
DWORD readProfileSection(LPCSTR section, LPSTR result, DWORD size, LPCSTR fileName)
{
    // Two zeros are the shortest valid list, and size - 2 below would wrap around for a smaller
    // size.
    if (result == nullptr || size < 2) {
        return 0;
    }
    std::string folder;
    std::string path;
    std::string list;
    if (section != nullptr && profilePath(fileName, folder, path)) {
        for (const auto& [key, value] : documentForReading(path).entries(section)) {
            list.append(key).append("=").append(value).push_back('\0');
        }
    }
    // The entries "A=1" and "B=2" make 8 bytes with their zeros, so a size of 10 holds them and
    // returns 8. A size of 8 keeps the first 6 bytes, "A=1", a zero and "B=", then adds two zeros
    // and returns 6.
    if (list.size() > size - 2) {
        // Truncated as the system does it: the count is size - 2.
        std::memcpy(result, list.data(), size - 2);
        result[size - 2] = '\0';
        result[size - 1] = '\0';
        return size - 2;
    }
    std::memcpy(result, list.data(), list.size());
    result[list.size()] = '\0';
    // The last entry normally brings the first of the two closing zeros; an empty list has no
    // entry to do so.
    if (list.empty()) {
        result[1] = '\0';
    }
    return static_cast<DWORD>(list.size());
}

// A null key removes the whole section and a null text removes the one key. The names are checked
// inside the edit, and a refusal there leaves the file as it was.
BOOL writeProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName)
{
    if (section == nullptr) {
        return failWrite("refusing a profile write without a section", EINVAL);
    }
    return editProfile(fileName, [&](IniDocument& document) {
        if (!IniDocument::isStorableName(section)) {
            return false;
        }
        if (key == nullptr) {
            document.removeSection(section);
            return true;
        }
        if (!IniDocument::isStorableName(key)) {
            return false;
        }
        if (text == nullptr) {
            document.removeKey(section, key);
            return true;
        }
        return document.set(section, key, text);
    });
}

// All lines are split before editProfile is called, so one bad line refuses the whole write before
// any folder is made or locked.
BOOL writeProfileSection(LPCSTR section, LPCSTR lines, LPCSTR fileName)
{
    if (section == nullptr || lines == nullptr) {
        return failWrite("refusing a profile section write without a section or its lines", EINVAL);
    }
    std::vector<std::pair<std::string, std::string>> entries;
    // Each step passes one string and its zero; the empty string after the last one ends the walk.
    for (const char* line = lines; *line != '\0'; line += std::strlen(line) + 1) {
        const std::string_view text(line);
        // The first '=' divides the line, so "path=a=b" gives the key "path" and the value "a=b".
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) {
            return failWrite("refusing a profile line without '=': " + std::string(text), EINVAL);
        }
        entries.emplace_back(trimIniText(text.substr(0, equals)), trimIniText(text.substr(equals + 1)));
    }
    return editProfile(fileName,
                       [&](IniDocument& document) { return document.replaceSection(section, entries); });
}

// Keeps std::bad_alloc from leaving the Windows-style calls, whose callers expect a return value.
// Both callables must return the same type, as auto is deduced from the two returns.
template <typename Call, typename Failure>
auto guarded(Call call, Failure on_failure, const char* what)
{
    try {
        return call();
    } catch (const std::bad_alloc&) {
        report(std::string("out of memory ") + what);
        SetLastError(LV_SYSTEM_ERROR(ENOMEM));
        return on_failure();
    }
}

}  // namespace

bool lvProfileWriteFailed()
{
    return a_write_failed;
}

// Passing null turns the mirror off; editProfile tests for that before each call.
void lvSetProfileMirror(LvProfileMirror given)
{
    mirror = given;
}

bool lvProfileFilePath(const char* name, std::string& path)
{
    std::string folder;
    return profilePath(name, folder, path);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR result,
                               DWORD size, LPCSTR fileName)
{
    // An override wins over the file, and neither the file name nor the default is looked at then.
    if (const char* given = lvProfileOverride(section, key)) return copyOut(given, result, size);
    return guarded([&] { return readProfileString(section, key, defaultText, result, size, fileName); },
                   [&] { return copyOut(std::string_view(), result, size); }, "reading settings");
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR result, DWORD size, LPCSTR fileName)
{
    // With a null section the second call touches no file and adds no entries, so it just writes
    // an empty list into the result.
    return guarded([&] { return readProfileSection(section, result, size, fileName); },
                   [&] { return readProfileSection(nullptr, result, size, nullptr); }, "reading settings");
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName)
{
    return guarded([&] { return writeProfileString(section, key, text, fileName); }, [] { return FALSE; },
                   "writing settings");
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName)
{
    return guarded([&] { return writeProfileSection(section, lines, fileName); }, [] { return FALSE; },
                   "writing settings");
}
