// A private headless compositor for one test (sway, or GNOME's mutter), run
// as a user's session would be, and the few things tests do in it: run
// lumivex and other clients, take an output's picture with grim (sway).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct OutputPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    int count(std::uint32_t colour) const;
    int countNot(std::uint32_t colour) const;
};

// Reads a binary PPM (P6, 8 bits) or PNG-less picture; false when unreadable.
bool readPpm(const std::string& path, OutputPicture& picture);

struct Program {
    pid_t pid = -1;
    std::string errors_path;
};

struct Ended {
    bool exited = false;  // false: still running after the wait, and killed
    int status = -1;
    std::string errors;
};

class CompositorSession {
public:
    virtual ~CompositorSession();
    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }

    // Runs a program with the session's environment plus extra entries.
    Program start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
    Ended wait(Program& program, double seconds);
    // Runs a program to its end (at most seconds); true when it ended with 0.
    bool run(const std::vector<std::string>& argv, double seconds = 10);
    // Ends the compositor at once.
    virtual void kill();

protected:
    // A private runtime folder; false (with why_) when none can be made.
    bool makeFolder();
    // Waits until the compositor's socket is there and ready() holds.
    template <typename Ready>
    void waitUntilReady(const std::string& log, Ready ready);

    pid_t server_ = -1;
    std::string dir_;
    std::string socket_;
    bool ok_ = false;
    std::string why_;
};

class SwaySession : public CompositorSession {
public:
    // One "output HEADLESS-n ..." line per output, e.g.
    // "resolution 640x480 position 0 0 scale 2"; then more lines of config.
    explicit SwaySession(const std::vector<std::string>& outputs, const std::vector<std::string>& config = {});
    // An output's picture; false when grim fails.
    bool grab(const std::string& output, OutputPicture& picture);
    bool swaymsg(const std::string& command);
};

// mutter --headless with one virtual monitor, in a D-Bus session of its own.
class MutterSession : public CompositorSession {
public:
    MutterSession(int width, int height);
    ~MutterSession() override;
    void kill() override;

private:
    pid_t mutter_ = -1;
};

// Whether sway, grim and wtype are installed.
bool haveSway(std::string& missing);
// Whether mutter and dbus-run-session are installed.
bool haveMutter(std::string& missing);
