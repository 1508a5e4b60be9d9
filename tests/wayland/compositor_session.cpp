/*
 * Runs a headless sway, or mutter inside a D-Bus session, in a temporary runtime folder, and
 * starts programs against it. A session constructor makes the folder, spawns the compositor and
 * polls until its Wayland socket appears; it ends with ok_ set or with a reason in why_. After
 * that, start() and wait() belong together: the first launches a program with an error file, the
 * second reaps it and removes the file. server_ is the child still to be reaped and becomes -1
 * once that is done, so that kill() can be called again. The destructor ends the compositor before
 * it deletes the folder.
 */
#include "tests/wayland/compositor_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

bool executable(const char* path) { return access(path, X_OK) == 0; }

// Searches a fixed list of folders, not PATH. An empty result means not found, which haveSway and
// haveMutter rely on.
std::string findProgram(const std::string& name) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        std::string path = std::string(dir) + "/" + name;
        if (executable(path.c_str())) return path;
    }
    return {};
}

// A file that cannot be opened gives an empty string, not an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The compositors leave folders of their own (dconf, dbus-1) beside their sockets.
void removeTree(const std::string& dir) {
    if (DIR* listing = opendir(dir.c_str())) {
        while (dirent* entry = readdir(listing)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            std::string path = dir + "/" + name;
            // lstat does not follow symbolic links, so a link to a folder is itself unlinked and
            // the folder it points to keeps its contents.
            struct stat info{};
            if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                removeTree(path);
            else
                unlink(path.c_str());
        }
        closedir(listing);
    }
    // rmdir removes only an empty folder, so it has to come after the loop.
    rmdir(dir.c_str());
}

// Returns the bare name, without dir; if several entries match, the last one that readdir
// delivers. The result is empty if there is none or dir cannot be opened.
std::string findEntry(const std::string& dir, const std::string& prefix, const std::string& not_suffix) {
    std::string found;
    if (DIR* listing = opendir(dir.c_str())) {
        while (dirent* entry = readdir(listing)) {
            std::string name = entry->d_name;
            // A backward search from position 0 can match only at the very start, which makes this
            // a test for the prefix.
            if (name.rfind(prefix, 0) != 0) continue;
            if (!not_suffix.empty() && name.size() >= not_suffix.size() &&
                name.compare(name.size() - not_suffix.size(), not_suffix.size(), not_suffix) == 0)
                continue;
            found = name;
        }
        closedir(listing);
    }
    return found;
}

// Starts argv with exactly env; standard error into errors_path (or
// /dev/null), standard output to /dev/null.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& errors_path) {
    pid_t pid = fork();
    // The parent leaves here, with -1 if the fork failed. All that follows runs in the child.
    if (pid != 0) return pid;
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    int errors = errors_path.empty() ? null : open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errors, 2);
    std::vector<char*> args, envp;
    // The pointers refer to the strings in argv and env, which stay alive until execve copies
    // them. Both arrays must end in a null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // execve does not search PATH, so argv[0] has to be a path already.
    execve(args[0], args.data(), envp.data());
    // Reached only if execve failed. _exit leaves out the exit handlers and the buffered output
    // inherited from the parent; wait() then reports status 127.
    _exit(127);
}

}  // namespace

int OutputPicture::count(std::uint32_t colour) const {
    int n = 0;
    for (std::uint32_t p : pixels) n += p == colour;
    return n;
}

int OutputPicture::countNot(std::uint32_t colour) const {
    return static_cast<int>(pixels.size()) - count(colour);
}

// picture is changed only after all bytes have been read, so it keeps its old contents when the
// result is false.
bool readPpm(const std::string& path, OutputPicture& picture) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // Exactly one byte separates the header from the pixels. Skipping white space here instead
    // could swallow pixel bytes that happen to have such values.
    in.get();
    if (!in || magic != "P6" || maximum != 255 || width < 1 || height < 1) return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) return false;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    // Packs three bytes into 0xRRGGBB: 255, 128, 0 becomes 0xFF8000.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = (std::uint32_t{bytes[i * 3]} << 16) | (std::uint32_t{bytes[i * 3 + 1]} << 8) | bytes[i * 3 + 2];
    return true;
}

// missing receives the absent programs separated by commas and is empty exactly when the result is
// true.
bool haveSway(std::string& missing) {
    missing.clear();
    for (const char* name : {"sway", "swaymsg", "grim", "wtype"})
        if (findProgram(name).empty()) missing += std::string(missing.empty() ? "" : ", ") + name;
    return missing.empty();
}

bool haveMutter(std::string& missing) {
    missing.clear();
    for (const char* name : {"mutter", "dbus-run-session"})
        if (findProgram(name).empty()) missing += std::string(missing.empty() ? "" : ", ") + name;
    return missing.empty();
}

bool CompositorSession::makeFolder() {
    char pattern[] = "/tmp/lumivex-wayland-XXXXXX";
    if (!mkdtemp(pattern)) {
        why_ = "cannot make a runtime folder";
        return false;
    }
    // Set only once the folder exists, because the destructor deletes whatever tree dir_ names.
    dir_ = pattern;
    return true;
}

template <typename Ready>
void CompositorSession::waitUntilReady(const std::string& log, Ready ready) {
    // 100 rounds with 100 ms of sleep make up the 10 s in the message; time spent in ready() comes
    // on top.
    for (int i = 0; i < 100 && !ok_; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        int status = 0;
        // This call has already reaped the child, so its pid must be forgotten: the system may
        // give the number to another process, which kill() would then hit.
        if (waitpid(server_, &status, WNOHANG) == server_) {
            server_ = -1;
            why_ = "the compositor ended at start: " + readAll(log);
            break;
        }
        socket_ = findEntry(dir_, "wayland-", ".lock");
        // socket_ is stored before ready() is called, since the swaymsg check starts a program
        // whose environment contains it.
        if (!socket_.empty() && ready()) ok_ = true;
    }
    if (!ok_ && why_.empty()) why_ = "the compositor did not start within 10 s: " + readAll(log);
    // The log lies beside the folder, where removeTree does not reach it. Any text needed from it
    // is in why_ by now.
    unlink(log.c_str());
}

SwaySession::SwaySession(const std::vector<std::string>& outputs, const std::vector<std::string>& lines) {
    std::string missing;
    if (!haveSway(missing)) {
        why_ = "not installed: " + missing;
        return;
    }
    if (!makeFolder()) return;
    std::ofstream config(dir_ + "/config");
    config << "xwayland disable\n";
    // sway numbers its headless outputs from 1, so outputs[0] configures HEADLESS-1.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        config << "output HEADLESS-" << i + 1 << " " << outputs[i] << "\n";
    for (const std::string& line : lines) config << line << "\n";
    // Writes out the buffered text before sway, a separate process, reads the file.
    config.close();
    // sway will not run as root: it runs as nobody, whose folder this is.
    std::vector<std::string> argv;
    if (geteuid() == 0) {
        passwd* nobody = getpwnam("nobody");
        if (!nobody) {
            why_ = "there is no user nobody to run sway as";
            return;
        }
        if (chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
            chown((dir_ + "/config").c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            why_ = "cannot give the runtime folder to nobody";
            return;
        }
        // setpriv replaces itself with the command that follows it, so server_ is still the pid of
        // sway.
        argv = {findProgram("setpriv"), "--reuid=" + std::to_string(nobody->pw_uid),
                "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"};
    }
    chmod(dir_.c_str(), 0700);
    argv.push_back(findProgram("sway"));
    argv.push_back("-c");
    argv.push_back(dir_ + "/config");
    // spawn opens this file before execve, thus still as the calling user; sway running as nobody
    // only inherits the open descriptor.
    const std::string log = dir_ + ".log";
    server_ = spawn(argv,
                    {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_, "WLR_BACKENDS=headless",
                     "WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs.size()), "WLR_RENDERER=pixman",
                     "WLR_LIBINPUT_NO_DEVICES=1"},
                    log);
    // Ready once it answers on its IPC socket, whose name holds its pid.
    waitUntilReady(log, [this] { return !findEntry(dir_, "sway-ipc.", "").empty() && swaymsg("nop"); });
}

MutterSession::MutterSession(int width, int height) {
    std::string missing;
    if (!haveMutter(missing)) {
        why_ = "not installed: " + missing;
        return;
    }
    if (!makeFolder()) return;
    chmod(dir_.c_str(), 0700);
    // The shell's exec keeps the pid, so that kill() ends mutter itself
    // rather than its D-Bus session.
    const std::string pid_file = dir_ + "/mutter.pid";
    const std::string log = dir_ + ".log";
    pid_t session = spawn({findProgram("dbus-run-session"), "--", "/bin/sh", "-c",
                           "echo $$ > '" + pid_file + "'; exec mutter --headless --wayland --no-x11 --virtual-monitor " +
                               std::to_string(width) + "x" + std::to_string(height)},
                          {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_}, log);
    // The direct child is dbus-run-session, and only that one can be reaped here. mutter runs
    // below it and is reached through the pid file.
    server_ = session;
    waitUntilReady(log, [] { return true; });
    // The shell writes the pid before it becomes mutter, so the file is complete once the socket
    // exists.
    std::ifstream in(pid_file);
    pid_t mutter = -1;
    in >> mutter;
    // A missing file leaves the -1 and text that is no number gives 0, so both count as no pid.
    if (ok_ && mutter <= 0) {
        ok_ = false;
        why_ = "mutter left no pid";
    }
    mutter_ = mutter;
}

// The base destructor runs the base kill(), which knows nothing of mutter_, so mutter has to be
// ended here first.
MutterSession::~MutterSession() { kill(); }

// Its D-Bus session then ends by itself, taking its bus daemon along.
void MutterSession::kill() {
    // The pid must be positive: the system call takes -1 to mean every process the caller may
    // signal.
    if (mutter_ > 0) ::kill(mutter_, SIGKILL);
    mutter_ = -1;
    // Allows 100 waits of 50 ms, about 5 s. If the session is still there afterwards, the base
    // kill() ends it; otherwise server_ is -1 and that call does nothing.
    for (int i = 0; i < 100 && server_ > 0; ++i) {
        if (waitpid(server_, nullptr, WNOHANG) == server_) server_ = -1;
        else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    CompositorSession::kill();
}

CompositorSession::~CompositorSession() {
    // Must come first, or a running compositor could still create files in the folder being
    // deleted.
    kill();
    if (!dir_.empty()) removeTree(dir_);
}

void CompositorSession::kill() {
    if (server_ <= 0) return;
    ::kill(server_, SIGKILL);
    // Blocks until the killed process is gone and reaps it, so that no zombie stays behind.
    waitpid(server_, nullptr, 0);
    server_ = -1;
}

// The result should go to wait(), which reaps the process and deletes the error file; nothing else
// here does either.
Program CompositorSession::start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    Program program;
    char pattern[] = "/tmp/lumivex-errors-XXXXXX";
    // mkstemp creates the file and writes its name into pattern. The descriptor is closed because
    // spawn opens the file again by name.
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    program.errors_path = pattern;
    std::vector<std::string> full{"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_, "WAYLAND_DISPLAY=" + socket_,
                                  "HOME=" + dir_, "XDG_CONFIG_HOME=" + dir_};
    full.insert(full.end(), env.begin(), env.end());
    std::vector<std::string> args = argv;
    if (!args.empty() && args[0].find('/') == std::string::npos) args[0] = findProgram(args[0]);
    program.pid = spawn(args, full, program.errors_path);
    return program;
}

Ended CompositorSession::wait(Program& program, double seconds) {
    Ended ended;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    // A pid of 0 or below, as after a failed fork or an earlier wait(), skips the loop.
    while (program.pid > 0) {
        if (waitpid(program.pid, &status, WNOHANG) == program.pid) {
            ended.exited = true;
            // Follows the shell's convention: an exit code is kept as it is, and a death by signal
            // gives 128 plus its number, so SIGKILL gives 137.
            ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // A program past its deadline is killed and reaped, but exited is not set, so run() treats
        // a timeout as a failure.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(program.pid, SIGKILL);
            waitpid(program.pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    program.pid = -1;
    ended.errors = readAll(program.errors_path);
    unlink(program.errors_path.c_str());
    return ended;
}

bool CompositorSession::run(const std::vector<std::string>& argv, double seconds) {
    Program program = start(argv);
    Ended ended = wait(program, seconds);
    return ended.exited && ended.status == 0;
}

bool SwaySession::grab(const std::string& output, OutputPicture& picture) {
    std::string path = dir_ + "/grab.ppm";
    if (!run({"grim", "-o", output, "-t", "ppm", path})) return false;
    bool read = readPpm(path, picture);
    // The file goes away whether or not it could be read; read keeps the outcome for the caller.
    unlink(path.c_str());
    return read;
}

// A missing IPC socket, a failing command and no answer within 5 s all give false, so the
// constructor can use it as its readiness check.
bool SwaySession::swaymsg(const std::string& command) {
    std::string ipc = findEntry(dir_, "sway-ipc.", "");
    if (ipc.empty()) return false;
    return run({"swaymsg", "-s", dir_ + "/" + ipc, command}, 5);
}
