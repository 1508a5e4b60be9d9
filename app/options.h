// Command-line options of the lumivex program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class RunMode {
    window,      // a new top-level window
    fullscreen,  // the whole screen, closing on input
    window_id,   // draw into an existing window named by its id
    root,        // XSCREENSAVER_WINDOW, else the root window
    configure,   // the setup dialog
    render,      // headless, frames to an image file
    idle,        // watch the session's idleness, showing the saver after a while
    idle_autostart,  // turn that watcher on or off at login
    lock,        // lock the session, the saver on the lock screen until the password
    help,
    version,
};

enum class ImageFormat { png, gif };

// The five settings given for one run; those not given come from CONTROL.INI.
struct SettingOptions {
    std::optional<std::int32_t> frames_min;  // least frames a transition takes
    std::optional<std::int32_t> frames_max;  // greatest frames a transition takes
    std::optional<std::int32_t> gap_min;     // least ticks between transitions
    std::optional<std::int32_t> gap_max;     // greatest ticks between transitions
    std::optional<std::int32_t> picture_max; // largest side of the picture
    // MorphDelay itself (saver/settings.h); the page's address takes it by
    // the file's name, the command line never.
    std::optional<std::int32_t> frames_spread = std::nullopt;

    bool any() const { return frames_min || frames_max || gap_min || gap_max || picture_max || frames_spread; }
};

struct Options {
    RunMode mode = RunMode::window;
    int width = 800;  // window size, or the rendered window's size
    int height = 600;
    std::uint32_t window_id = 0;
    std::optional<std::int64_t> clock_seconds;
    std::string render_file;
    ImageFormat image_format = ImageFormat::png;
    int ticks = 0;
    int every = 1;  // a GIF keeps every every-th frame
    SettingOptions settings;
    std::string display;  // -display NAME; empty: DISPLAY decides
    int idle_seconds = 0;  // --idle, --idle-autostart; 0 with autostart: off
    int lock_after_seconds = -1;  // --lock-after, with --idle; -1: never
};

struct ParsedOptions {
    bool ok = false;
    std::string error;  // one line, set when !ok
    Options options;
};

ParsedOptions parseOptions(const std::vector<std::string_view>& arguments);
const char* usageText();

// Decimal or 0x hexadecimal, 1 to 0xFFFFFFFF; also used for XSCREENSAVER_WINDOW.
std::optional<std::uint32_t> parseWindowId(std::string_view text);

// The wait before the saver shows, for --idle and --idle-autostart.
inline constexpr int kMaxIdleSeconds = 86400;
std::optional<int> parseIdleSeconds(std::string_view text);
