// A private Xvfb server for one test, and the few things tests do on it:
// run lumivex, make windows, look at the screen's pixels.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct Screenshot {
    int width = 0;
    int height = 0;
    // 0x00RRGGBB, row by row, whatever the screen's depth: each channel
    // scaled to 8 bits.
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// The box around every pixel that differs from background inside the area.
Box boxOfDifferent(const Screenshot& shot, std::uint32_t background, int left, int top, int width, int height);
// Pixels with colour (not grey, not black).
int countColoured(const Screenshot& shot);

struct RunningProgram {
    pid_t pid = -1;
    std::string stderr_path;
};

struct Finished {
    bool exited = false;  // false: still running after the wait, and killed
    int status = -1;
    std::string errors;   // what it wrote on standard error
};

// The root window's child titled name, or 0 (lumivex's own window is "Lumivex").
Window findWindowNamed(Display* display, const char* name);

class XSession {
public:
    // Starts Xvfb with a screen of that depth (8 gives PseudoColor, 16, 24
    // and 30 TrueColor); check ok() (false when Xvfb is not installed or fails).
    explicit XSession(int width = 640, int height = 480, int depth = 24);
    // Starts Xephyr inside an Xvfb, with one X screen per box joined by
    // Xinerama at the box's place: its RandR sees the first screen only.
    explicit XSession(const std::vector<Box>& screens);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    bool ok() const { return display_ != nullptr; }
    const std::string& why() const { return why_; }
    Display* display() const { return display_; }
    const std::string& name() const { return name_; }

    // Runs lumivex on this display with extra environment entries (NAME=value).
    RunningProgram start(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
    // Waits up to seconds for the program to end; kills it if it does not.
    Finished wait(RunningProgram& program, double seconds);
    // Ends the X server at once (its clients lose their connection).
    void killServer();

    Screenshot shot();
    // Waits up to seconds until the area shows coloured pixels.
    bool waitForColour(double seconds);
    Window createWindow(int x, int y, int width, int height, std::uint32_t background);
    void paintRoot(std::uint32_t colour);

    // Starts openbox on this display and waits until it manages windows;
    // false (with why()) when it is not installed or does not start.
    bool startWindowManager();

private:
    void connect(const std::string& name);

    pid_t server_ = -1;
    pid_t host_ = -1;  // the server a nested one shows in
    pid_t window_manager_ = -1;
    Display* display_ = nullptr;
    std::string name_;
    std::string why_;
};

// Checks without waiting and without collecting the exit status.
bool stillRunning(const RunningProgram& program);
// Starts lumivex without a display.
RunningProgram startLumivex(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
// Waits up to seconds for a program started so; kills it if it does not end.
Finished waitForLumivex(RunningProgram& program, double seconds);
// Runs lumivex without a display and waits for it.
Finished runLumivex(const std::vector<std::string>& args, double seconds = 20,
                    const std::vector<std::string>& env = {});
std::string readFile(const std::string& path);
std::string temporaryFolder();
void sleepSeconds(double seconds);
