/*
 * Compares the desktop's own blanking or locking delay with the watcher's wait and words a warning
 * when the desktop comes first or at the same moment. sessionDelayWarning picks GNOME or KDE,
 * fetches that desktop's setting as raw text, has it parsed into seconds and passes those to
 * desktopDelayWarning. The parsers and the wording work from their arguments alone; the
 * environment, gsettings and the config file are read in the local helpers. An empty result means
 * there is nothing to say.
 */
#include "idle/desktop_delays.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool desktopIs(const char* name) {
    // Colons around both list and name make whole entries match: "ubuntu:GNOME" becomes
    // ":ubuntu:GNOME:" and contains ":GNOME:", while "GNOME-Classic" alone does not.
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    if (!desktops) return false;
    return (std::string(":") + desktops + ":").find(std::string(":") + name + ":") != std::string::npos;
}

// The first line gsettings prints, or empty where it is not installed.
std::string gsettingsGet(const char* schema, const char* key) {
    const std::string command = std::string("gsettings get ") + schema + " " + key + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    return read ? line : "";
}

std::string kscreenlockerrcText() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string folder = config && *config == '/' ? config : home && *home ? std::string(home) + "/.config" : "";
    if (folder.empty()) return {};
    std::ifstream in(folder + "/kscreenlockerrc");
    std::stringstream text;
    // A file that cannot be opened leaves the text empty, which kdeLockSeconds turns into the
    // default of 5 minutes, 300 s.
    text << in.rdbuf();
    return text.str();
}

}  // namespace

long gsettingsSeconds(const std::string& printed) {
    long seconds = -1;
    char rest = 0;
    // The %c takes the newline gsettings prints but need not match, so one converted field is
    // enough.
    if (std::sscanf(printed.c_str(), "uint32 %ld%c", &seconds, &rest) >= 1 && seconds >= 0) return seconds;
    return -1;
}

long kdeLockSeconds(const std::string& text) {
    std::istringstream lines(text);
    bool in_daemon = false, autolock = true;
    long minutes = 5;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            in_daemon = line == "[Daemon]";
            continue;
        }
        if (!in_daemon) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "Autolock") autolock = value != "false";
        if (key == "Timeout") {
            char* end = nullptr;
            const long read = std::strtol(value.c_str(), &end, 10);
            // A Timeout that is empty, negative or followed by other characters leaves the minutes
            // as they were.
            if (end != value.c_str() && *end == '\0' && read >= 0) minutes = read;
        }
    }
    return autolock ? minutes * 60 : 0;
}

std::string desktopDelayWarning(const std::string& desktop, const std::string& action, long desktop_seconds,
                                long watcher_seconds, const std::string& where_to_change) {
    // Zero (never) and -1 (unreadable) give no warning. Equal delays do: 300 against 300 warns,
    // 301 against 300 does not.
    if (desktop_seconds <= 0 || desktop_seconds > watcher_seconds) return {};
    return "lumivex: " + desktop + " " + action + " after " + std::to_string(desktop_seconds) +
           " s without input, no later than this wait of " + std::to_string(watcher_seconds) +
           " s, so the saver would not be seen: make " + where_to_change + " longer, or the wait shorter";
}

std::string sessionDelayWarning(long watcher_seconds) {
    if (desktopIs("GNOME"))
        return desktopDelayWarning("GNOME", "blanks and locks the screen",
                                   gsettingsSeconds(gsettingsGet("org.gnome.desktop.session", "idle-delay")),
                                   watcher_seconds, "Settings > Power > Screen Blank");
    if (desktopIs("KDE"))
        return desktopDelayWarning("KDE Plasma", "locks the screen", kdeLockSeconds(kscreenlockerrcText()),
                                   watcher_seconds, "System Settings > Screen Locking > Lock automatically after");
    return {};
}
