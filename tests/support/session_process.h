// What the compositor sessions share: finding programs, starting them with
// an exact environment, and the files they leave in a runtime folder.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Where the compositors come from: this machine, or, when the environment
// says LUMIVEX_COMPOSITORS=debian13, the Debian 13 root that
// tools/debian13_root.sh builds. There the programs the sessions name
// (compositors, their buses, their tools) run inside the root through
// tools/in_debian13.sh, while lumivex and the tests' own tools run here,
// all meeting through the runtime folder under /tmp that both sides share.
struct CompositorRoot {
    bool wanted = false;
    std::string path;  // empty: this machine's, or the root is not built
};
const CompositorRoot& compositorRoot();
// argv as it runs where the compositors come from.
std::vector<std::string> inCompositorRoot(const std::vector<std::string>& argv);

// The program's path in the usual folders where the compositors come from,
// or empty when not installed (all of it, when the root is wanted but
// missing).
std::string findProgram(const std::string& name);
// The names among programs that are not installed, joined by ", ".
std::string missingPrograms(const std::vector<std::string>& programs);
std::string readAll(const std::string& path);
// The folder and all it holds (compositors leave dconf, dbus-1 and more).
void removeTree(const std::string& dir);
// The name of an entry of dir starting with prefix and not ending with
// not_suffix (when given), or empty.
std::string findEntry(const std::string& dir, const std::string& prefix, const std::string& not_suffix);
// Starts argv with exactly env, in folder cwd when given; standard error
// into errors_path (or /dev/null), standard output to /dev/null.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& errors_path,
            const std::string& cwd = {});
// Whether the process (a child of ours or not) is still there.
bool alive(pid_t pid);
