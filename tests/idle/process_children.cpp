/*
 * Finds a process's children by scanning /proc, and waits for changes in them or in a file by
 * polling. The waits share one loop that repeats a condition, each time on a fresh reading, so
 * nothing is kept between calls.
 */
#include "tests/idle/process_children.h"

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The condition is tested before the clock, so even 0 seconds gets one try. With 0.12 the tries
// fall near 0, 50, 100 and 150 ms, and the last may still succeed.
template <typename Done>
bool pollUntil(double seconds, Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace

// A file that cannot be opened reads as empty text.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        // atoi gives 0 for names such as "self" or "..", which are no processes.
        if (pid <= 0) continue;
        // "pid (name) state ppid ...": the name may hold spaces, never a ')' last.
        const std::string stat = fileText("/proc/" + std::to_string(pid) + "/stat");
        // For "42 (a) b) S 7" the last ')' leaves " S 7": state S, parent 7.
        const std::size_t close = stat.rfind(')');
        // A process that ended since readdir leaves no text to parse.
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        long ppid = 0;
        // Zombies are left out, so a child that ended but was not yet collected counts as gone.
        if (rest >> state >> ppid && ppid == parent && state != "Z") found.push_back(pid);
    }
    closedir(proc);
    return found;
}

pid_t waitForChild(pid_t parent, double seconds, pid_t not_this) {
    pid_t child = -1;
    pollUntil(seconds, [&] {
        for (pid_t pid : childrenOf(parent))
            if (pid != not_this) child = pid;
        // With several candidates the last one listed wins.
        return child > 0;
    });
    return child;
}

bool waitUntilGone(pid_t parent, pid_t pid, double seconds) {
    return pollUntil(seconds, [&] {
        auto children = childrenOf(parent);
        return std::find(children.begin(), children.end(), pid) == children.end();
    });
}

bool waitForText(const std::string& path, const std::string& text, double seconds) {
    return pollUntil(seconds, [&] { return fileText(path).find(text) != std::string::npos; });
}
