/*
 * Finds the compositors' programs, on this machine or inside a separate root, starts processes
 * with an exact environment, and reads, searches and removes the files they leave. The choice of
 * root is made once and shared: program lookup and command wrapping both consult it, so a path
 * found here fits the place where the command will run.
 */
#include "tests/support/session_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Worked out at the first call and kept for the life of the process; changing the environment
// variable afterwards has no effect.
const CompositorRoot& compositorRoot() {
    static const CompositorRoot root = [] {
        CompositorRoot found;
        const char* wanted = std::getenv("LUMIVEX_COMPOSITORS");
        found.wanted = wanted && std::string(wanted) == "debian13";
        if (!found.wanted) return found;
        if (FILE* script = popen(DEBIAN13_ROOT_SCRIPT " --if-built 2>/dev/null", "r")) {
            char line[4096] = {};
            if (std::fgets(line, sizeof line, script)) found.path = line;
            // A failing script voids whatever it printed. Wanted with an empty path then means
            // that the root is not built.
            if (pclose(script) != 0) found.path.clear();
            while (!found.path.empty() && found.path.back() == '\n') found.path.pop_back();
        }
        return found;
    }();
    return root;
}

std::vector<std::string> inCompositorRoot(const std::vector<std::string>& argv) {
    if (!compositorRoot().wanted) return argv;
    std::vector<std::string> inside{IN_DEBIAN13_SCRIPT};
    inside.insert(inside.end(), argv.begin(), argv.end());
    return inside;
}

std::string findProgram(const std::string& name) {
    const CompositorRoot& root = compositorRoot();
    // Without this, the empty prefix below would search this machine's folders instead.
    if (root.wanted && root.path.empty()) return {};
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        std::string path = std::string(dir) + "/" + name;
        // Tested with the root in front but returned without it, as the program sees the path from
        // inside the root.
        if (access((root.path + path).c_str(), X_OK) == 0) return path;
    }
    return {};
}

std::string missingPrograms(const std::vector<std::string>& programs) {
    if (compositorRoot().wanted && compositorRoot().path.empty())
        return "the Debian 13 root (tools/debian13_root.sh builds it)";
    std::string missing;
    for (const std::string& name : programs)
        if (findProgram(name).empty()) missing += (missing.empty() ? "" : ", ") + name;
    return missing;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void removeTree(const std::string& dir) {
    if (DIR* listing = opendir(dir.c_str())) {
        while (dirent* entry = readdir(listing)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            std::string path = dir + "/" + name;
            struct stat info{};
            // lstat does not follow links, so a link to a folder is unlinked and the folder it
            // points to is left alone.
            if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                removeTree(path);
            else
                unlink(path.c_str());
        }
        closedir(listing);
    }
    rmdir(dir.c_str());
}

std::string findEntry(const std::string& dir, const std::string& prefix, const std::string& not_suffix) {
    std::string found;
    if (DIR* listing = opendir(dir.c_str())) {
        while (dirent* entry = readdir(listing)) {
            std::string name = entry->d_name;
            if (name.rfind(prefix, 0) != 0) continue;
            // With prefix "wayland-" and not_suffix ".lock", "wayland-0.lock" is passed over and
            // "wayland-0" is kept. The length test keeps the subtraction from wrapping on short
            // names. Of several matches, the last one listed wins.
            if (!not_suffix.empty() && name.size() >= not_suffix.size() &&
                name.compare(name.size() - not_suffix.size(), not_suffix.size(), not_suffix) == 0)
                continue;
            found = name;
        }
        closedir(listing);
    }
    return found;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& errors_path,
            const std::string& cwd) {
    pid_t pid = fork();
    // The parent leaves here, with -1 if fork failed; the rest runs in the child.
    if (pid != 0) return pid;
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    // Opened before chdir, so a relative path counts from the caller's folder.
    int errors = errors_path.empty() ? null : open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errors, 2);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // No PATH search takes place: argv[0] must be a path. If this fails the child ends with 127,
    // and _exit skips the exit handlers and buffered output inherited from the parent.
    execve(args[0], args.data(), envp.data());
    _exit(127);
}

// Signal 0 only probes. An ended child still counts until it is waited for; zero and negative
// numbers would address process groups.
bool alive(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }
