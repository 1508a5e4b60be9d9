// Private headless compositors for one test each (sway, KWin, weston, cage,
// GNOME's mutter), run as a user's session would run them, and the few
// things tests do in them: run lumivex and other clients, and take an
// output's picture.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/session_process.h"

struct OutputPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    int count(std::uint32_t colour) const;
    int countNot(std::uint32_t colour) const;
};

// Read a binary PPM (P6, 8 bits) or a PNG; false when unreadable.
bool readPpm(const std::string& path, OutputPicture& picture);
bool readPng(const std::string& path, OutputPicture& picture);
bool writePpm(const std::string& path, const OutputPicture& picture);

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
    // The compositor's socket, as a full path.
    std::string socketPath() const { return dir_ + "/" + socket_; }
    const std::string& why() const { return why_; }
    // The runtime folder, which the session's user owns.
    const std::string& folder() const { return dir_; }

    // Runs a program with the session's environment plus extra entries.
    Program start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                  const std::string& cwd = {});
    // The same as the session's own user, on its D-Bus session bus: a
    // session bus answers its owner alone.
    Program startAsUser(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
    Ended wait(Program& program, double seconds);
    // Runs a program to its end (at most seconds); true when it ended with 0.
    bool run(const std::vector<std::string>& argv, double seconds = 10);
    bool runAsUser(const std::vector<std::string>& argv, double seconds = 10);
    // What the last program run() ran wrote on its standard error.
    const std::string& lastErrors() const { return last_errors_; }
    // Ends the compositor at once.
    virtual void kill();

protected:
    // argv after prefix, run where its program comes from.
    std::vector<std::string> where(const std::vector<std::string>& argv, const std::vector<std::string>& prefix) const;
    // A private runtime folder; false (with why_) when none can be made.
    bool makeFolder();
    // When the tests run as root: the folder and what it holds go to
    // nobody, who runs the compositor (some refuse root, and a user's
    // session is not root's).
    bool giveFolderToNobody();
    // Starts the command inside a D-Bus session of its own (KWin and
    // mutter need one); once busReady() holds, compositor_ is the command's
    // pid and bus_ the bus's address.
    void startInOwnBus(const std::vector<std::string>& command, const std::vector<std::string>& env,
                       const std::string& log);
    bool busReady();
    // Waits until the compositor's socket is there and ready() holds.
    void waitUntilReady(const std::string& log, const std::function<bool()>& ready, double seconds = 10);
    // An output's picture taken with grim (wlroots compositors).
    bool grabWithGrim(const std::string& output, OutputPicture& picture);
    // Starts a wlroots compositor's argv on the headless back end with that
    // many outputs, drawn without a GPU and with no input devices.
    void startWlrootsHeadless(const std::vector<std::string>& argv, int outputs, const std::string& log);

    pid_t server_ = -1;      // our child: the compositor, or the D-Bus session around it
    pid_t compositor_ = -1;  // the compositor inside that D-Bus session
    std::string dir_;
    std::string socket_;
    std::string bus_;
    std::vector<std::string> as_user_;  // the command prefix that runs a program as the session's user
    bool ok_ = false;
    std::string why_;
    std::string last_errors_;
};

class SwaySession : public CompositorSession {
public:
    // One "output HEADLESS-n ..." line per output, e.g.
    // "resolution 640x480 position 0 0 scale 2"; then more lines of config.
    explicit SwaySession(const std::vector<std::string>& outputs, const std::vector<std::string>& config = {});
    // An output's picture; false when grim fails.
    bool grab(const std::string& output, OutputPicture& picture) { return grabWithGrim(output, picture); }
    bool swaymsg(const std::string& command);
};

// mutter --headless with one virtual monitor, in a D-Bus session of its own.
class MutterSession : public CompositorSession {
public:
    // With screencast, PipeWire and WirePlumber run in its session too, so
    // that grab() can take pictures ("not installed" where they are not).
    MutterSession(int width, int height, bool screencast = false);
    // Keys and pointer steps through mutter's remote desktop (mutter_input).
    bool input(const std::vector<std::string>& steps);
    // The monitor's picture through mutter's ScreenCast and PipeWire
    // (mutter_screencast, run where mutter comes from).
    bool grab(OutputPicture& picture);
};

// gnome-shell --headless with one virtual monitor, as GNOME's session
// runs it (XDG_CURRENT_DESKTOP=GNOME), with a D-Bus session of its own and
// a private system bus in place of the machine's (without one the shell
// ends at start). It starts in its overview.
class GnomeShellSession : public CompositorSession {
public:
    // With display_manager, a stand-in for GNOME's display manager answers
    // on the system bus (python3-dbusmock), and the shell builds its lock
    // screen. With gnome_session the shell is the one required part of a
    // session that GNOME's own session manager runs, which answers for
    // inhibitors (gnome-session-inhibit).
    GnomeShellSession(int width, int height, bool display_manager = false, bool gnome_session = false);
    ~GnomeShellSession() override;
    // The whole screen through the shell's screenshots.
    bool grab(OutputPicture& picture);
    // Whether the overview is open; false also when the shell does not answer.
    bool overviewOpen();
    // The environment a program of the session has.
    const std::vector<std::string>& sessionEnv() const { return session_env_; }

private:
    bool standInDisplayManager(const std::string& system_address);

    Program system_bus_, display_manager_;
    std::vector<std::string> session_env_;
};

struct KwinOptions {
    int width = 640, height = 480;  // logical pixels of each output
    int outputs = 1;                // Virtual-0, Virtual-1, ... left to right
    double scale = 1;               // of every output
    bool background = true;         // a coloured backdrop (kKwinBackground) under all windows
    bool lock_screen = false;       // KWin's own screen locker, answering org.freedesktop.ScreenSaver
};

// KWin's virtual back end, as nobody when the tests run as root, with its
// fake input and screenshots open to any client.
class KwinSession : public CompositorSession {
public:
    static constexpr std::uint32_t kBackground = 0x3366cc;
    explicit KwinSession(const KwinOptions& options);
    ~KwinSession() override;
    // An output's picture in device pixels ("Virtual-0"), or the whole
    // workspace's when output is empty.
    bool grab(const std::string& output, OutputPicture& picture);
    // Steps of kwin_input_tool: "key 30", "move 5 0", "click", ...
    bool input(const std::vector<std::string>& steps);
    // kwin_output_tool: {"disable", "Virtual-1"}, {"scale", "Virtual-0", "1.5"}.
    bool outputs(const std::vector<std::string>& command);

private:
    Program background_;
    // KWin 6 from the Debian 13 root takes no screenshots without OpenGL:
    // it runs nested, in a window filling a sway 1.10 output of its size,
    // whose pictures grim takes.
    std::unique_ptr<SwaySession> host_;
};

// weston's headless back end with its desktop shell: one output, no seat.
class WestonSession : public CompositorSession {
public:
    WestonSession(int width, int height, int scale = 1);  // logical size
    // The desktop's picture in device pixels (weston-screenshooter).
    bool grab(OutputPicture& picture);
    // The rows at the top that weston's panel keeps above a full-screen
    // window that is not active: Debian 13's weston 14 does so, and its
    // headless back end has no seat to make one active.
    int panelAbove() const { return compositorRoot().wanted ? 32 * scale_ : 0; }

private:
    int scale_;
};

// labwc on wlroots' headless back end: outputs HEADLESS-1.. of 1280x720,
// side by side, set otherwise through wlr-randr.
class LabwcSession : public CompositorSession {
public:
    explicit LabwcSession(int outputs);
    bool grab(const std::string& output, OutputPicture& picture) { return grabWithGrim(output, picture); }
    // wlr-randr's arguments, e.g. {"--output", "HEADLESS-2", "--scale", "2"}.
    bool randr(const std::vector<std::string>& arguments);
};

// cage on wlroots' headless back end: outputs HEADLESS-1.. of 1280x720,
// side by side, its kiosk client a sleep that outlives the test.
class CageSession : public CompositorSession {
public:
    explicit CageSession(int outputs);
    bool grab(const std::string& output, OutputPicture& picture) { return grabWithGrim(output, picture); }
};
