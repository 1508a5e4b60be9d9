/*
 * Runs lumivex, X servers and openbox as child processes, and hands back what tests judge: pixels,
 * exit statuses and standard error text. Runs of lumivex start in spawnLumivex, each with its own
 * error file, and end in waitFor, which collects the process and that file. An XSession
 * constructor starts its server through startServer, learns the display number over a pipe and
 * then opens the one connection that the drawing and screenshot methods share, so ok() has to hold
 * before they are called. The destructor stops whatever the session started, clients before
 * servers.
 */
#include "tests/support/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Replaces Xlib's default handler, which would end the whole test program on a protocol error, for
// example when a window vanishes between being listed and being asked for its name.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The result points into strings, so that vector must outlive it and stay unchanged until the exec
// call. The null at the end is the terminator exec needs.
std::vector<char*> argumentVector(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Returns the child's pid to the parent, or -1 when fork fails. Everything after the fork check
// runs in the child, so its environment changes do not reach the tests.
pid_t spawnLumivex(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& display, const std::string& stderr_path) {
    std::vector<std::string> argv{LUMIVEX_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid != 0) return pid;
    unsetenv("XSCREENSAVER_WINDOW");
    // On X11 even when the tests run inside a Wayland session.
    unsetenv("WAYLAND_DISPLAY");
    // The defaults, whatever settings the user running the tests keeps.
    setenv("LUMIVEX_CONFIG_DIR", (temporaryFolder() + "/config").c_str(), 1);
    if (display.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", display.c_str(), 1);
    // Applied last, so a test's entries win over the defaults set above, DISPLAY included. The
    // split is at the first '=', so a value may contain more of them: "A=b=c" sets A to "b=c".
    for (const std::string& entry : env) {
        auto equals = entry.find('=');
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(err, 2);
    auto vector = argumentVector(argv);
    execv(vector[0], vector.data());
    // Reached only when exec fails. _exit skips the atexit handlers copied by fork; a plain exit
    // would run the one from temporaryFolder() and delete the folder the parent still uses.
    _exit(127);
}

// Polls every 20 ms against the steady clock, so changes to the system time do not matter. Call it
// once for each started program: it collects the process, resets pid to -1 and deletes the error
// file after reading it.
Finished waitFor(RunningProgram& program, double seconds) {
    Finished result;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(program.pid, &status, WNOHANG);
        if (done == program.pid) {
            result.exited = true;
            break;
        }
        if (std::chrono::steady_clock::now() > until) {
            kill(program.pid, SIGKILL);
            waitpid(program.pid, &status, 0);
            break;
        }
        sleepSeconds(0.02);
    }
    program.pid = -1;
    // Death by a signal is reported as a shell does, 128 plus its number: a run killed at the
    // deadline gives 128 + 9 = 137, with exited left false.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.errors = readFile(program.stderr_path);
    unlink(program.stderr_path.c_str());
    return result;
}

// A channel of a TrueColor pixel, scaled to 0..255.
std::uint32_t eightBits(unsigned long pixel, unsigned long mask) {
    // Without this check the loop below would never find a set bit. For a mask of 0xF800 it stops
    // at shift 11 with most = 31, so a channel value of 16 becomes 16 * 255 / 31 = 131, and 31
    // becomes 255.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    unsigned long most = mask >> shift;
    return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / most);
}

std::string stderrPath() {
    static int counter = 0;
    return temporaryFolder() + "/stderr-" + std::to_string(++counter) + ".txt";
}

}  // namespace

void sleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Made on the first call and shared by the whole test program. When mkdtemp fails the text stays
// empty, and the next call tries again.
std::string temporaryFolder() {
    static std::string folder;
    if (folder.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumivex-test-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data())) {
            folder = name.data();
            // Registered after folder was constructed, so it runs before folder is destroyed at
            // exit.
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            });
        }
    }
    return folder;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The area must lie inside the shot, since at() checks no bounds. The box starts inside out, so
// the first differing pixel sets all four sides: a single one at (5, 7) gives 5, 7, 5, 7, one
// pixel wide and high. If none differs, right is still -1 and the default empty box is returned.
Box boxOfDifferent(const Screenshot& shot, std::uint32_t background, int left, int top, int width, int height) {
    Box box{left + width, top + height, -1, -1};
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            if (shot.at(x, y) == background) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    if (box.right < 0) box = Box{};
    return box;
}

int countColoured(const Screenshot& shot) {
    int count = 0;
    for (std::uint32_t p : shot.pixels) {
        std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r != g || g != b) ++count;
    }
    return count;
}

// WNOWAIT leaves the exit status in place for waitFor to collect later. With WNOHANG, si_pid stays
// 0 while the program runs; a process that was already collected makes waitid fail and counts as
// ended.
bool stillRunning(const RunningProgram& program) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(program.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    return info.si_pid == 0;
}

RunningProgram startLumivex(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    RunningProgram program;
    program.stderr_path = stderrPath();
    program.pid = spawnLumivex(args, env, "", program.stderr_path);
    return program;
}

Finished waitForLumivex(RunningProgram& program, double seconds) { return waitFor(program, seconds); }

Finished runLumivex(const std::vector<std::string>& args, double seconds, const std::vector<std::string>& env) {
    RunningProgram program = startLumivex(args, env);
    return waitFor(program, seconds);
}

namespace {

// Runs an X server with -displayfd (and DISPLAY set to host when given);
// returns its display number, or an empty text.
std::string startServer(std::vector<std::string> argv, const std::string& host, pid_t& pid) {
    // The server writes its display number and a newline to the pipe's write end, which it
    // inherits across exec.
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return "";
    pid = fork();
    if (pid == 0) {
        close(pipe_ends[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (!host.empty()) setenv("DISPLAY", host.c_str(), 1);
        argv.insert(argv.begin() + 1, {"-displayfd", std::to_string(pipe_ends[1])});
        auto vector = argumentVector(argv);
        execvp(vector[0], vector.data());
        _exit(127);
    }
    // The parent must drop its copy of the write end: then, if the server cannot be executed or
    // dies early, read sees the end of the pipe at once and the number comes back empty. The poll
    // limit of ten seconds applies to each byte, not to the whole wait.
    close(pipe_ends[1]);
    std::string number;
    pollfd ready{pipe_ends[0], POLLIN, 0};
    while (poll(&ready, 1, 10000) > 0) {
        char c;
        if (read(pipe_ends[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(pipe_ends[0]);
    return number;
}

}  // namespace

XSession::XSession(int width, int height, int depth) {
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    // -noreset keeps the server from resetting itself when its last client disconnects, so what
    // one program leaves on the screen survives until the next connects.
    std::string number =
        startServer({"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, "", server_);
    if (number.empty()) {
        why_ = "Xvfb is not installed or did not start";
        return;
    }
    connect(":" + number);
}

XSession::XSession(const std::vector<Box>& screens) {
    if (std::system("command -v Xephyr >/dev/null 2>&1") != 0) {
        why_ = "Xephyr is not installed";
        return;
    }
    int width = 0, height = 0;
    std::vector<std::string> argv{"Xephyr", "+xinerama", "-nolisten", "tcp", "-noreset"};
    // The host screen must reach the far edge of every box. Boxes 0,0 to 639,479 and 640,0 to
    // 959,239 give a 960x480 host, and the second adds "-origin 640,0 -screen 320x240".
    for (const Box& b : screens) {
        width = std::max(width, b.right + 1);
        height = std::max(height, b.bottom + 1);
        argv.insert(argv.end(), {"-origin", std::to_string(b.left) + "," + std::to_string(b.top), "-screen",
                                 std::to_string(b.width()) + "x" + std::to_string(b.height())});
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string host = startServer({"Xvfb", "-screen", "0", screen, "-nolisten", "tcp"}, "", host_);
    if (host.empty()) {
        why_ = "Xvfb is not installed or did not start";
        return;
    }
    // The host has to be up first, because Xephyr is its client and needs its number as DISPLAY.
    std::string number = startServer(argv, ":" + host, server_);
    if (number.empty()) {
        why_ = "Xephyr did not start";
        return;
    }
    connect(":" + number);
}

void XSession::connect(const std::string& name) {
    name_ = name;
    XSetErrorHandler(ignoreXError);
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) why_ = "cannot connect to the X server on " + name_;
}

// The window manager goes while its server still answers. Each wait collects the child so that no
// zombie is left, and has no time limit.
XSession::~XSession() {
    if (window_manager_ > 0) {
        kill(window_manager_, SIGTERM);
        waitpid(window_manager_, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
    // The nested server before its host.
    for (pid_t server : {server_, host_}) {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
}

RunningProgram XSession::start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    RunningProgram program;
    program.stderr_path = stderrPath();
    program.pid = spawnLumivex(args, env, name_, program.stderr_path);
    return program;
}

Finished XSession::wait(RunningProgram& program, double seconds) { return waitFor(program, seconds); }

void XSession::killServer() {
    // Closed first: a connection whose server died cannot be closed.
    if (display_) XCloseDisplay(display_);
    // Makes ok() false and keeps the destructor from closing the connection again. The methods
    // that draw or take pictures must not be called after this.
    display_ = nullptr;
    if (server_ > 0) {
        kill(server_, SIGKILL);
        waitpid(server_, nullptr, 0);
        // The pid has been collected and the system may give it to another process, so the
        // destructor must not signal it.
        server_ = -1;
    }
}

// When the image cannot be fetched the result is 0 by 0 with no pixels, so at() must not be used
// on it.
Screenshot XSession::shot() {
    Screenshot shot;
    Window root = DefaultRootWindow(display_);
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, root, &attributes);
    XImage* image = XGetImage(display_, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    const Visual* visual = attributes.visual;
    const bool true_colour = visual->c_class == TrueColor;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            // Without TrueColor the pixel is an index into the colour map and is kept as it is:
            // index 5 becomes 0x000005, which countColoured counts as coloured.
            std::uint32_t rgb = static_cast<std::uint32_t>(pixel & 0xFFFFFF);
            if (true_colour)
                rgb = eightBits(pixel, visual->red_mask) << 16 | eightBits(pixel, visual->green_mask) << 8 |
                      eightBits(pixel, visual->blue_mask);
            shot.pixels[static_cast<std::size_t>(y) * shot.width + x] = rgb;
        }
    XDestroyImage(image);
    return shot;
}

bool XSession::waitForColour(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (countColoured(shot()) > 0) return true;
        sleepSeconds(0.05);
    }
    return false;
}

// Looks only at direct children of the root, for an exact title. A window that a window manager
// has put inside a frame is no longer such a child and is not found.
Window findWindowNamed(Display* display, const char* wanted) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::string(name) == wanted) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

// The background is a raw pixel value, equal to 0x00RRGGBB only where the visual lays its channels
// out that way. XSync waits until the server has handled the requests, so a following shot() can
// show the window; under a window manager the mapping is only asked for, and may come later.
Window XSession::createWindow(int x, int y, int width, int height, std::uint32_t background) {
    Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, 0, background);
    XMapWindow(display_, window);
    XSync(display_, False);
    return window;
}

void XSession::paintRoot(std::uint32_t colour) {
    Window root = DefaultRootWindow(display_);
    XSetWindowBackground(display_, root, colour);
    // A new background does not show by itself; clearing the root repaints it, and XSync makes
    // sure this is done before returning.
    XClearWindow(display_, root);
    XSync(display_, False);
}

bool XSession::startWindowManager() {
    if (std::system("command -v openbox >/dev/null 2>&1") != 0) {
        why_ = "openbox is not installed";
        return false;
    }
    window_manager_ = fork();
    if (window_manager_ == 0) {
        setenv("DISPLAY", name_.c_str(), 1);
        // A private configuration folder: no user's settings, no autostart.
        setenv("HOME", temporaryFolder().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (temporaryFolder() + "/wm-config").c_str(), 1);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    // False creates the atom if nobody has yet, so it is valid before openbox runs. A window
    // manager following the EWMH standard sets this root property once it is in charge, which
    // makes it the sign to wait for.
    Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &items, &after, &data) == Success &&
            data) {
            // Freed before the count is looked at, so a property that is there but does not hold
            // one window id leaks nothing on each retry.
            XFree(data);
            if (items == 1) return true;
        }
        sleepSeconds(0.05);
    }
    why_ = "openbox did not start";
    return false;
}
