#include "idle/idle_autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "idle/desktop_delays.h"
#include "platform/winapi/files/atomic_file.h"

namespace {

std::string programPath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The Exec key's quoting, then the string value's escapes on top of it.
bool execArgument(const std::string& text, std::string& quoted) {
    quoted = "\"";
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\0') return false;
        // A backslash is doubled for Exec, and each of those again for the file.
        if (c == '\\') {
            quoted += "\\\\\\\\";
            continue;
        }
        if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
        if (c == '%') {
            quoted += "%%";
            continue;
        }
        quoted += c;
    }
    quoted += '"';
    return true;
}

bool makeFolders(const std::string& folder, std::string& why) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            why = "cannot make " + part + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

}  // namespace

std::string idleAutostartPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config && *config == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || *home != '/') return {};
        folder = std::string(home) + "/.config";
    }
    return folder + "/autostart/lumivex-idle.desktop";
}

bool idleAutostartEntry(const std::string& program_path, int seconds, std::string& text) {
    std::string program;
    if (program_path.empty() || !execArgument(program_path, program)) return false;
    text = "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Lumivex idle watcher\n"
           "Comment=Shows the Lumivex screen saver when the session has been idle a while\n"
           "Exec=" + program + " --idle " + std::to_string(seconds) + "\n"
           "Icon=preferences-desktop-screensaver\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
    return true;
}

int runIdleAutostart(int seconds) {
    const std::string path = idleAutostartPath();
    if (path.empty()) {
        std::fputs("lumivex: neither XDG_CONFIG_HOME nor HOME names a folder for the autostart entry\n", stderr);
        return 1;
    }
    if (seconds == 0) {
        if (unlink(path.c_str()) == 0) {
            std::printf("lumivex: removed %s: lumivex --idle no longer starts at login\n", path.c_str());
            return 0;
        }
        if (errno == ENOENT) {
            std::printf("lumivex: %s is not there: lumivex --idle does not start at login\n", path.c_str());
            return 0;
        }
        std::fprintf(stderr, "lumivex: cannot remove %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    std::string text;
    const std::string program = programPath();
    if (!idleAutostartEntry(program, seconds, text)) {
        std::fprintf(stderr, "lumivex: the program's path '%s' cannot go in an autostart entry\n", program.c_str());
        return 1;
    }
    std::string error;
    AtomicFile file;
    if (!makeFolders(folderOf(path), error) || !file.open(path, error) || !file.write(text, error) ||
        !file.commit(error)) {
        std::fprintf(stderr, "lumivex: %s\n", error.c_str());
        return 1;
    }
    std::printf("lumivex: wrote %s: lumivex --idle %d starts at the next login\n", path.c_str(), seconds);
    // The desktop's own blanking or locking must come later than the saver.
    const std::string warning = sessionDelayWarning(seconds);
    if (!warning.empty()) std::printf("%s\n", warning.c_str());
    return 0;
}
