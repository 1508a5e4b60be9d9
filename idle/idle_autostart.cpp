/*
 * Writes or removes the login entry that starts the idle watcher. runIdleAutostart settles on the
 * entry's path, then either unlinks that file or builds the whole text before it touches the disk,
 * so a program path that cannot be quoted leaves an older entry as it was. Only then are the
 * folders made and the file written. The steps for the text and the file return false with a
 * reason in a string, which becomes a message on standard error and status 1.
 */
#include "idle/idle_autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "idle/desktop_delays.h"
#include "platform/winapi/files/atomic_file.h"
#include "platform/winapi/files/own_module.h"

namespace {

// The entry has two readers that unquote it differently: GLib (gnome-session,
// gio launch) and systemd's autostart generator (KDE Plasma, others). No
// spelling of these gets the same path through both: GLib refuses a
// program with '%' in its path, the generator unescapes '\\' once more
// than GLib, and the unit it writes may not name a program with a quote,
// '$' or '`'. Everything else goes through plain double quotes.
constexpr char kUnstartable[] = "\"'$`\\%";

bool execArgument(const std::string& text, std::string& quoted, std::string& why) {
    // Unsigned, so that the bytes of a UTF-8 name (0x80 and up) do not turn negative and count as
    // control characters.
    for (unsigned char c : text) {
        // Must come before strchr, which would find a zero byte as the end of kUnstartable.
        if (c < 0x20 || c == 0x7f) {
            why = "it holds a control character (a line break, say)";
            return false;
        }
        if (std::strchr(kUnstartable, c)) {
            why = std::string("it holds '") + static_cast<char>(c) +
                  "', which not every desktop's autostart takes; from a folder whose path holds none of "
                  "\" ' $ ` \\ % it can";
            return false;
        }
    }
    quoted = "\"" + text + "\"";
    return true;
}

bool makeFolders(const std::string& folder, std::string& why) {
    // Makes each parent in turn, as mkdir makes one level only: /home/u/.config gives /home,
    // /home/u, then the whole path once find returns npos. The search starts at 1 to pass over the
    // root's slash.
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
    // An empty value fails this test too, and falls back to HOME.
    if (config && *config == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || *home != '/') return {};
        folder = std::string(home) + "/.config";
    }
    return folder + "/autostart/lumivex-idle.desktop";
}

bool idleAutostartEntry(const std::string& program_path, int seconds, std::string& text, std::string& why) {
    std::string program;
    if (program_path.empty()) {
        why = "the program's own path is unknown";
        return false;
    }
    if (!execArgument(program_path, program, why)) return false;
    // For /opt/my apps/lumivex and 300 the line reads Exec="/opt/my apps/lumivex" --idle 300; the
    // quotes keep a path with spaces one argument.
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
        // An entry already gone counts as success, so turning it off twice returns 0 both times.
        if (errno == ENOENT) {
            std::printf("lumivex: %s is not there: lumivex --idle does not start at login\n", path.c_str());
            return 0;
        }
        std::fprintf(stderr, "lumivex: cannot remove %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    std::string text, error;
    const std::string program = lvProgramPath();
    if (!idleAutostartEntry(program, seconds, text, error)) {
        std::fprintf(stderr, "lumivex: the program's path '%s' cannot go in an autostart entry: %s\n", program.c_str(),
                     error.c_str());
        return 1;
    }
    AtomicFile file;
    // The order matters: the folder must be there before the file is opened, and commit is reached
    // only after the whole text was written. The first step that fails ends the chain, and its
    // reason is the one printed.
    if (!makeFolders(folderOf(path), error) || !file.open(path, error) || !file.write(text, error) ||
        !file.commit(error)) {
        std::fprintf(stderr, "lumivex: %s\n", error.c_str());
        return 1;
    }
    std::printf("lumivex: wrote %s: lumivex --idle %d starts at the next login\n", path.c_str(), seconds);
    // The desktop's own blanking or locking must come later than the saver.
    const std::string warning = sessionDelayWarning(seconds);
    // Only advice: the entry is written by now, so the status stays 0.
    if (!warning.empty()) std::printf("%s\n", warning.c_str());
    return 0;
}
