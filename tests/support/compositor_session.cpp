/*
 * Runs a Wayland compositor in a runtime folder of its own under /tmp, starts programs against it
 * and reads pictures of its outputs. A session makes the folder, fills it, hands it to the user
 * nobody when run as root, spawns the server and polls until it answers. After that, start and
 * wait belong together for each program: start sends its errors to a temporary file, and wait
 * reaps the process, reads that file and deletes it. A failed setup leaves ok_ unset and its
 * reason in why_.
 */
#include "tests/support/compositor_session.h"

#include <png.h>
#include <dirent.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/support/session_process.h"

// Compares whole values, so the colour must be 0xRRGGBB with a zero top byte, as both readers
// below store it.
int OutputPicture::count(std::uint32_t colour) const {
    int n = 0;
    for (std::uint32_t p : pixels) n += p == colour;
    return n;
}

int OutputPicture::countNot(std::uint32_t colour) const {
    return static_cast<int>(pixels.size()) - count(colour);
}

bool readPpm(const std::string& path, OutputPicture& picture) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // Exactly one byte separates the header from the pixels. Skipping all white space would also
    // swallow first pixels whose bytes happen to be 0x20 or 0x0a.
    in.get();
    if (!in || magic != "P6" || maximum != 255 || width < 1 || height < 1) return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that is too short fails here, before the caller's picture has been touched.
    if (!in) return false;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = (std::uint32_t{bytes[i * 3]} << 16) | (std::uint32_t{bytes[i * 3 + 1]} << 8) | bytes[i * 3 + 2];
    return true;
}

bool readPng(const std::string& path, OutputPicture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Makes libpng convert whatever the file holds to three bytes per pixel. It must be set before
    // PNG_IMAGE_SIZE, which works from the format.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] =
            (std::uint32_t{bytes[i * 3]} << 16) | (std::uint32_t{bytes[i * 3 + 1]} << 8) | bytes[i * 3 + 2];
    return true;
}

bool writePpm(const std::string& path, const OutputPicture& picture) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    for (std::uint32_t p : picture.pixels) {
        // Each cast keeps the low eight bits, so 0x3366cc is written as 33, 66, cc.
        const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
    return static_cast<bool>(out);
}

bool CompositorSession::makeFolder() {
    // A writable array, since mkdtemp puts the real name in place of the X's.
    char pattern[] = "/tmp/lumivex-wayland-XXXXXX";
    if (!mkdtemp(pattern)) {
        why_ = "cannot make a runtime folder";
        return false;
    }
    dir_ = pattern;
    chmod(dir_.c_str(), 0700);
    return true;
}

// Does nothing unless run as root; as_user_ then stays empty and commands run without a prefix.
// Only files already in the folder change hands, so a session has to write its configuration
// first.
bool CompositorSession::giveFolderToNobody() {
    if (geteuid() != 0) return true;
    passwd* nobody = getpwnam("nobody");
    if (!nobody) {
        why_ = "there is no user nobody to run the compositor as";
        return false;
    }
    bool given = chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
    if (DIR* listing = opendir(dir_.c_str())) {
        // Skipping names with a leading dot leaves out the folder itself and its parent, and
        // hidden files too. Subfolders are not entered.
        while (dirent* entry = readdir(listing))
            if (entry->d_name[0] != '.')
                given = given && chown((dir_ + "/" + entry->d_name).c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
        closedir(listing);
    }
    if (!given) {
        why_ = "cannot give the runtime folder to nobody";
        return false;
    }
    as_user_ = {findProgram("setpriv"), "--reuid=" + std::to_string(nobody->pw_uid),
                "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"};
    return true;
}

void CompositorSession::startInOwnBus(const std::vector<std::string>& command, const std::vector<std::string>& env,
                                      const std::string& log) {
    // The shell's exec keeps its pid, so that kill() ends the compositor
    // itself rather than its D-Bus session; the files tell the tests where
    // the bus is.
    std::vector<std::string> argv = as_user_;
    for (const char* part : {"dbus-run-session", "--", "/bin/sh", "-c"})
        argv.push_back(part[0] == '/' || part[0] == '-' ? part : findProgram(part));
    argv.push_back("echo $$ > '" + dir_ + "/compositor.pid'; echo \"$DBUS_SESSION_BUS_ADDRESS\" > '" + dir_ +
                   "/bus.address'; exec \"$@\"");
    // Becomes $0 of the shell script, so that "$@" is the command from its first word on.
    argv.push_back("sh");
    argv.insert(argv.end(), command.begin(), command.end());
    server_ = spawn(inCompositorRoot(argv), env, log);
}

// Asked again and again while the session starts, since the shell writes the two files one after
// the other. What has been found is kept in compositor_ and bus_.
bool CompositorSession::busReady() {
    if (compositor_ <= 0) {
        std::ifstream in(dir_ + "/compositor.pid");
        in >> compositor_;
    }
    const std::string address = readAll(dir_ + "/bus.address");
    // The closing newline shows that the line was written in full. A file with nothing but a
    // newline means no address and is not accepted.
    if (address.size() > 1 && address.back() == '\n') bus_ = address.substr(0, address.size() - 1);
    return compositor_ > 0 && !bus_.empty();
}

void CompositorSession::waitUntilReady(const std::string& log, const std::function<bool()>& ready, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ok_ && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        int status = 0;
        // The server has ended and is reaped here; the -1 keeps kill() from signalling a pid that
        // may by now belong to another process.
        if (waitpid(server_, &status, WNOHANG) == server_) {
            server_ = -1;
            why_ = "the compositor ended at start: " + readAll(log);
            break;
        }
        socket_ = findEntry(dir_, "wayland-", ".lock");
        // The check runs only once the socket has a name, because it may start programs that are
        // given socket_ as their display.
        if (!socket_.empty() && ready()) ok_ = true;
    }
    if (!ok_ && why_.empty()) why_ = "the compositor did not start within " + std::to_string(seconds) + " s: " + readAll(log);
    // Whatever is wanted from the log is in why_ by now, so it goes after a good start as well.
    unlink(log.c_str());
}

CompositorSession::~CompositorSession() {
    // The compositor must be gone before its folder is removed.
    kill();
    if (!dir_.empty()) removeTree(dir_);
}

// Works in two stages. If busReady has learned the compositor's pid, that process is killed first
// and its D-Bus session gets about 5 seconds (100 times 50 ms) to end. A server still left, or one
// started without its own bus, is then killed directly. A second call finds both pids at -1 and
// does nothing.
void CompositorSession::kill() {
    if (compositor_ > 0) {
        ::kill(compositor_, SIGKILL);
        compositor_ = -1;
        // Its D-Bus session then ends by itself, taking its bus daemon along.
        for (int i = 0; i < 100 && server_ > 0; ++i) {
            if (waitpid(server_, nullptr, WNOHANG) == server_) server_ = -1;
            else std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (server_ <= 0) return;
    ::kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = -1;
}

Program CompositorSession::start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                 const std::string& cwd) {
    Program program;
    char pattern[] = "/tmp/lumivex-errors-XXXXXX";
    int fd = mkstemp(pattern);
    // Only the file is needed, not this descriptor: spawn is given the path.
    if (fd >= 0) close(fd);
    program.errors_path = pattern;
    std::vector<std::string> full{"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_, "WAYLAND_DISPLAY=" + socket_,
                                  "HOME=" + dir_, "XDG_CONFIG_HOME=" + dir_};
    full.insert(full.end(), env.begin(), env.end());
    program.pid = spawn(where(argv, {}), full, program.errors_path, cwd);
    return program;
}

// A program named alone comes from where the compositor does, one named by
// its path (lumivex, the tests' tools) from this machine.
std::vector<std::string> CompositorSession::where(const std::vector<std::string>& argv,
                                                  const std::vector<std::string>& prefix) const {
    std::vector<std::string> args = prefix;
    args.insert(args.end(), argv.begin(), argv.end());
    // The empty list is tested first, since there is no argv[0] to look at then.
    if (argv.empty() || argv[0].find('/') != std::string::npos) return args;
    // The program's name sits right behind the prefix: after the four words of the setpriv prefix
    // it is args[4].
    args[prefix.size()] = findProgram(argv[0]);
    return inCompositorRoot(args);
}

// Like start, but under the user the compositor runs as, and with the address of the session's bus
// if it has one.
Program CompositorSession::startAsUser(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    std::vector<std::string> full = env;
    if (!bus_.empty()) full.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus_);
    // setpriv has the same path on both sides.
    return start(where(argv, as_user_), full);
}

// Polls every 20 ms and kills the program once the time is up, in which case exited is not set.
// Each started program needs this call, or its error file stays in /tmp.
Ended CompositorSession::wait(Program& program, double seconds) {
    Ended ended;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (program.pid > 0) {
        if (waitpid(program.pid, &status, WNOHANG) == program.pid) {
            ended.exited = true;
            // Follows the shell's convention for signals: a program ended by SIGSEGV (11) gives
            // 139.
            ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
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

// True only if the program ended in time with status 0. Its error output is kept in last_errors_
// either way.
bool CompositorSession::run(const std::vector<std::string>& argv, double seconds) {
    Program program = start(argv);
    Ended ended = wait(program, seconds);
    last_errors_ = ended.errors;
    return ended.exited && ended.status == 0;
}

bool CompositorSession::runAsUser(const std::vector<std::string>& argv, double seconds) {
    Program program = startAsUser(argv);
    Ended ended = wait(program, seconds);
    last_errors_ = ended.errors;
    return ended.exited && ended.status == 0;
}

// The headless back end and the pixman software renderer need no screen or GPU, and the last
// variable lets wlroots start without input devices.
void CompositorSession::startWlrootsHeadless(const std::vector<std::string>& argv, int outputs,
                                             const std::string& log) {
    server_ = spawn(inCompositorRoot(argv),
                    {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_, "WLR_BACKENDS=headless",
                     "WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs), "WLR_RENDERER=pixman",
                     "WLR_LIBINPUT_NO_DEVICES=1"},
                    log);
}

bool CompositorSession::grabWithGrim(const std::string& output, OutputPicture& picture) {
    std::string path = dir_ + "/grab.ppm";
    if (!run({"grim", "-o", output, "-t", "ppm", path})) return false;
    bool read = readPpm(path, picture);
    unlink(path.c_str());
    return read;
}

SwaySession::SwaySession(const std::vector<std::string>& outputs, const std::vector<std::string>& lines) {
    // Checked before anything is created, so a missing program leaves only the reason behind.
    const std::string missing = missingPrograms({"sway", "swaymsg", "grim", "wtype"});
    if (!missing.empty()) {
        why_ = "not installed: " + missing;
        return;
    }
    if (!makeFolder()) return;
    std::ofstream config(dir_ + "/config");
    config << "xwayland disable\n";
    // wlroots numbers headless outputs from 1, so outputs[0] configures HEADLESS-1.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        config << "output HEADLESS-" << i + 1 << " " << outputs[i] << "\n";
    for (const std::string& line : lines) config << line << "\n";
    // Closing writes out the buffered text, so that sway finds the complete file.
    config.close();
    // sway will not run as root.
    if (!giveFolderToNobody()) return;
    std::vector<std::string> argv = as_user_;
    argv.insert(argv.end(), {findProgram("sway"), "-c", dir_ + "/config"});
    // Lies beside the folder, not in it; waitUntilReady deletes it.
    const std::string log = dir_ + ".log";
    startWlrootsHeadless(argv, static_cast<int>(outputs.size()), log);
    // Ready once it answers on its IPC socket, whose name holds its pid.
    waitUntilReady(log, [this] { return !findEntry(dir_, "sway-ipc.", "").empty() && swaymsg("nop"); });
}

// Names the socket explicitly, as start does not set SWAYSOCK. Before sway has made its socket
// this returns false without starting a program.
bool SwaySession::swaymsg(const std::string& command) {
    std::string ipc = findEntry(dir_, "sway-ipc.", "");
    if (ipc.empty()) return false;
    return run({"swaymsg", "-s", dir_ + "/" + ipc, command}, 5);
}
