// The lumivex program: Linux's counterpart of the screen saver library's
// entry, choosing the mode from the command line.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "app/display_run.h"
#include "app/options.h"
#include "app/render.h"
#include "app/setting_options.h"
#include "app/setup_run.h"
#include "idle/gnome_overview.h"
#include "idle/idle_autostart.h"
#include "idle/idle_watch.h"
#include "idle/single_instance.h"
#include "lock/lock_run.h"
#include "saver/clock.h"

namespace {

const char versionText[] =
    "lumivex " LUMIVEX_VERSION "\n"
    LUMIVEX_COPYRIGHT "\n"
    "Lumivex is free software under the MIT licence: you may use, copy, change\n"
    "and pass it on, keeping this notice with it. It comes with no warranty.\n";

// The saver the watcher starts takes this run's settings, checked already.
IdleWatch idleWatch(const Options& options) {
    // Rebuilds a command line from the parsed options, each name and value as separate arguments:
    // a greatest gap of 40 becomes "--max-gap" followed by "40".
    IdleWatch watch;
    watch.seconds = options.idle_seconds;
    watch.lock_after_seconds = options.lock_after_seconds;
    std::vector<std::string>& args = watch.saver_arguments;
    const SettingOptions& s = options.settings;
    const std::pair<const char*, const std::optional<std::int32_t>&> settings[] = {
        {"--min-frames", s.frames_min}, {"--max-frames", s.frames_max}, {"--min-gap", s.gap_min},
        {"--max-gap", s.gap_max},       {"--max-size", s.picture_max}};
    for (const auto& [name, value] : settings) {
        // Settings that were not given are left out, so the started saver finds those for itself.
        if (value) args.insert(args.end(), {name, std::to_string(*value)});
    }
    if (options.clock_seconds) args.insert(args.end(), {"--clock", std::to_string(*options.clock_seconds)});
    if (!options.display.empty()) {
        args.insert(args.end(), {"--display", options.display});
        // A named display is an X display, so the Wayland path is ruled out.
        watch.wayland_allowed = false;
    }
    return watch;
}

}  // namespace

// Anything wrong with the arguments ends with status 2 before a mode starts; otherwise the status
// is the one the chosen mode returns.
int main(int argc, char** argv) {
    // The views point into argv, which lives as long as the process.
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    ParsedOptions parsed = parseOptions(arguments);
    if (!parsed.ok) {
        std::fprintf(stderr, "lumivex: %s\n%s", parsed.error.c_str(), usageText());
        return 2;
    }
    const Options& options = parsed.options;
    if (options.clock_seconds) setCalendarOverride(*options.clock_seconds);
    // Code that reads DISPLAY from the environment, and processes started from here, then see the
    // same display as the option names.
    if (!options.display.empty()) setenv("DISPLAY", options.display.c_str(), 1);
    // The parser has checked only that each setting is a whole number; the rules between them are
    // applied here. Help and version skip this, so they still print when the settings do not fit
    // together.
    if (options.mode != RunMode::help && options.mode != RunMode::version) {
        std::string error;
        if (!applySettingOptions(options.settings, error)) {
            std::fprintf(stderr, "lumivex: %s\n", error.c_str());
            return 2;
        }
    }

    switch (options.mode) {
    case RunMode::help:
        std::fputs(usageText(), stdout);
        std::puts("lumivex " LUMIVEX_VERSION ", " LUMIVEX_COPYRIGHT ", MIT licence (see --version).");
        return 0;
    case RunMode::version:
        std::fputs(versionText, stdout);
        return 0;
    case RunMode::configure:
        return runSetupDialog();
    case RunMode::render:
        return renderToFile(options);
    case RunMode::idle:
        return runIdleWatch(idleWatch(options));
    case RunMode::lock:
        return runLock(options);
    case RunMode::idle_autostart:
        return runIdleAutostart(options.idle_seconds);
    case RunMode::fullscreen: {
        // Held for the run: one full-screen saver per session.
        InstanceLock showing;
        // Another saver already showing is not an error: the run ends with 0, and the GNOME
        // overview is left alone because it is closed only after this check.
        if (anotherSaverShows(options.display.empty(), showing)) return 0;
        closeGnomeOverviewBeforeShowing();
        return runOnDisplay(options);
    }
    default:
        // The window, root and window id modes end up here; runOnDisplay tells them apart by
        // options.mode.
        return runOnDisplay(options);
    }
}
