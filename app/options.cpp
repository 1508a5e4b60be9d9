/*
 * Turns the command line into an Options value, or into one error message. parseOptions hands the
 * arguments to a Parser, whose run calls one for each argument from left to right; one may also
 * consume the following argument as a value, by moving the shared position next. A failure is
 * recorded in result and passed back as false, and the first one stops the parsing. Rules between
 * options wait for checkCombination after the last argument, because options may come in any
 * order.
 */
#include "app/options.h"

#include <limits>

#include "app/setting_options.h"
#include "text/ascii_case.h"
#include "text/number_text.h"

namespace {

// The error messages further down spell these limits out as text (8192, 10000000, 13107), so a
// change here needs a change there.
constexpr int kMaxSide = 8192;
constexpr int kMaxTicks = 10'000'000;
// A GIF frame delay is a 16-bit count of hundredths; a tick is 5 of them.
constexpr int kMaxEvery = 65535 / 5;

// Signs are refused before the conversion, so "+5" and "-5" are not numbers here, and neither is
// an empty text. The same check covers the digits after 0x in a window id.
template <typename Int>
std::optional<Int> parseNumber(std::string_view text, int base = 10) {
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    return parseWholeNumber<Int>(text, base);
}

// Both ends are included: with 1 and 8192, "8192" passes and "8193" gives nothing.
std::optional<int> parseBounded(std::string_view text, int low, int high) {
    auto value = parseNumber<int>(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// "800x600" splits at the first x into 800 and 600; "800x" fails on its empty height. The outputs
// are written only when both sides are good, so a failure leaves the earlier size in place.
bool parseSize(std::string_view text, int& width, int& height) {
    auto cross = text.find_first_of("xX");
    if (cross == std::string_view::npos) return false;
    auto w = parseBounded(text.substr(0, cross), 1, kMaxSide);
    auto h = parseBounded(text.substr(cross + 1), 1, kMaxSide);
    if (!w || !h) return false;
    width = *w;
    height = *h;
    return true;
}

// What follows --window is its size unless it is the next option, so that
// a mistyped size is reported as one.
bool isSizeCandidate(std::string_view text) {
    // A slash counts as the start of an option too, so "--window /s" is refused as two modes and
    // not as a bad size.
    return !text.empty() && text.front() != '-' && text.front() != '/';
}

// Windows passes its saver switches as /s, /S, /c:1234 or /p 1234.
bool isSlashSwitch(std::string_view arg, char letter) {
    // The letter must be passed in lower case. "/p" and "/P:12" match 'p', while "/path" does not,
    // because its third character is not a colon.
    if (arg.size() < 2 || arg[0] != '/') return false;
    if (asciiLower(arg[1]) != letter) return false;
    return arg.size() == 2 || arg[2] == ':';
}

// The state of one parse. args is a reference, so the vector must outlive the parser, and next is
// the index of the first argument not yet consumed. The flags record that something was given,
// which the values in Options cannot tell once they have defaults.
struct Parser {
    const std::vector<std::string_view>& args;
    std::size_t next = 0;
    ParsedOptions result;
    bool mode_set = false;
    bool size_set = false;
    bool ticks_set = false;
    bool every_set = false;

    // Returns false, so that a caller can record the message and stop in one statement.
    bool fail(std::string message) {
        result.ok = false;
        result.error = std::move(message);
        return false;
    }

    bool setMode(RunMode mode, std::string_view arg) {
        // XScreenSaver's preview passes both; a window id wins over the root, as in every hack.
        RunMode& current = result.options.mode;
        // Tested before the conflict check below, which would refuse the pair. Either order ends
        // in window_id, and a later --root does not undo it.
        if (mode_set && ((current == RunMode::root && mode == RunMode::window_id) ||
                         (current == RunMode::window_id && mode == RunMode::root))) {
            current = RunMode::window_id;
            return true;
        }
        // Repeating the same mode is allowed: "--window --window 640x480" simply takes the size of
        // the second.
        if (mode_set && current != mode)
            return fail("only one mode may be given, but " + std::string(arg) + " is a second");
        mode_set = true;
        result.options.mode = mode;
        return true;
    }

    // The value of --name=value or the next argument.
    std::optional<std::string_view> value(std::string_view name, std::optional<std::string_view> inline_value) {
        // An inline value counts even when empty, as in "--display=", and callers that cannot use
        // an empty one refuse it themselves. Otherwise the next argument is taken whatever it
        // looks like, so "--ticks --size" fails with "--size" as an invalid tick count.
        if (inline_value) return inline_value;
        if (next < args.size()) return args[next++];
        fail(std::string(name) + " needs a value");
        return std::nullopt;
    }

    bool windowId(std::string_view name, std::optional<std::string_view> inline_value) {
        auto text = value(name, inline_value);
        if (!text) return false;
        auto id = parseWindowId(*text);
        if (!id) return fail("invalid window id '" + std::string(*text) + "' for " + std::string(name));
        result.options.window_id = *id;
        // The name goes along so that a conflict with an earlier mode is reported with the
        // option's own spelling.
        return setMode(RunMode::window_id, name);
    }

    // One of the five settings: a whole number; the setup dialog's rules are
    // checked once the other settings are known.
    bool setting(std::string_view name, std::optional<std::string_view> inline_value,
                 std::optional<std::int32_t>& into) {
        auto text = value(name, inline_value);
        if (!text) return false;
        // Zero passes here even where a setting needs more; only the range of the 32-bit field is
        // enforced.
        auto number = parseBounded(*text, 0, std::numeric_limits<std::int32_t>::max());
        if (!number)
            return fail("invalid " + std::string(name) + " '" + std::string(*text) + "' (expected a whole number)");
        into = *number;
        return true;
    }

    // Handles one argument in three steps: bring the spelling to the --name form, split off an
    // inline value, then compare the name with each known option. False means that fail has set
    // the message.
    bool one(std::string_view arg) {
        Options& o = result.options;
        // Keeps the spelling as typed for the unknown option message, since arg may be rewritten
        // below.
        const std::string_view given = arg;
        // Has to come before the dash is doubled, which would turn -h into an unknown --h.
        if (arg == "-h") arg = "--help";
        // -name is --name: XScreenSaver's hacks take their options with one dash.
        std::string doubled;
        // "-root" becomes "--root". A lone "-" is left as it is and ends as an unknown option.
        if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-') {
            // doubled is declared outside this block because arg, name and inline_value may all
            // point into it until the function returns.
            doubled = "-" + std::string(arg);
            arg = doubled;
        }
        std::optional<std::string_view> inline_value;
        std::string_view name = arg;
        if (arg.starts_with("--")) {
            // Only the first equals sign splits, so a value may hold more of them:
            // "--render=a=b.png" names the file a=b.png.
            auto equals = arg.find('=');
            if (equals != std::string_view::npos) {
                name = arg.substr(0, equals);
                inline_value = arg.substr(equals + 1);
            }
        }
        // For options that are plain switches. On an inline value it records the error and gives
        // false, which stops the && chains below before the mode is set.
        auto noValue = [&]() {
            return !inline_value || fail(std::string(name) + " takes no value");
        };

        if (name == "--help") return noValue() && setMode(RunMode::help, name);
        if (name == "--version") return noValue() && setMode(RunMode::version, name);
        if (name == "--window") {
            std::optional<std::string_view> size = inline_value;
            // The next argument is consumed only when it can be a size; otherwise it stays for the
            // next round and the window keeps its present size.
            if (!size && next < args.size() && isSizeCandidate(args[next])) size = args[next++];
            if (size && !parseSize(*size, o.width, o.height))
                return fail("invalid window size '" + std::string(*size) + "' (expected WxH, 1 to 8192)");
            // size_set is left alone, because it stands for --size, which checkCombination allows
            // with --render only.
            return setMode(RunMode::window, name);
        }
        if (name == "--fullscreen" || isSlashSwitch(arg, 's'))
            return noValue() && setMode(RunMode::fullscreen, arg);
        // Whatever follows the colon, as in "/c:1234", is ignored.
        if (isSlashSwitch(arg, 'c')) return setMode(RunMode::configure, arg);
        if (name == "--window-id") return windowId(name, inline_value);
        // "/p:1234" carries its id from the fourth character on; "/p" and "/p:" take the next
        // argument instead.
        if (isSlashSwitch(arg, 'p')) return windowId("/p", arg.size() > 3 ? std::optional(arg.substr(3)) : std::nullopt);
        if (name == "--root") return noValue() && setMode(RunMode::root, name);
        if (name == "--lock") return noValue() && setMode(RunMode::lock, name);
        if (name == "--lock-after") {
            auto text = value(name, inline_value);
            if (!text) return false;
            // Zero is a real value here, meaning at once, so the field shows "not given" by a
            // negative number.
            auto seconds = parseBounded(*text, 0, kMaxIdleSeconds);
            if (!seconds)
                return fail("invalid --lock-after '" + std::string(*text) + "' (expected seconds, 0 to " +
                            std::to_string(kMaxIdleSeconds) + ")");
            o.lock_after_seconds = *seconds;
            return true;
        }
        if (name == "--idle" || name == "--idle-autostart") {
            auto text = value(name, inline_value);
            if (!text) return false;
            const bool autostart = name == "--idle-autostart";
            if (autostart && *text == "off") {
                // "off" is stored as 0, which cannot be confused with a number given by the user,
                // since parseIdleSeconds accepts nothing below 1.
                o.idle_seconds = 0;
            } else {
                auto seconds = parseIdleSeconds(*text);
                if (!seconds)
                    return fail("invalid " + std::string(name) + " '" + std::string(*text) + "' (expected seconds, 1 to " +
                                std::to_string(kMaxIdleSeconds) + (autostart ? ", or off)" : ")"));
                o.idle_seconds = *seconds;
            }
            return setMode(autostart ? RunMode::idle_autostart : RunMode::idle, name);
        }
        // The table ties an option name to a member of the settings, so one loop serves them all.
        // Entries without an option name are passed over.
        for (const SettingOption& option : kSettingOptions)
            if (option.option && name == option.option) return setting(name, inline_value, o.settings.*option.value);
        // XScreenSaver's common hack options. A TrueColor picture needs no
        // colormap of its own, the window's visual is the one drawn with,
        // and there is no frame-rate display: accepted and ignored.
        if (name == "--install" || name == "--noinstall" || name == "--fps" ||
            name == "--no-fps")
            return noValue();
        if (name == "--visual") {
            // The value is not used, but it has to be consumed, or it would be read as an option
            // of its own.
            auto text = value(name, inline_value);
            return text && (!text->empty() || fail(std::string(name) + " needs a value"));
        }
        if (name == "--display") {
            auto text = value(name, inline_value);
            if (!text) return false;
            if (text->empty()) return fail(std::string(name) + " needs a value");
            // A copy is needed: the text may lie in doubled, which is gone when this call returns.
            o.display = std::string(*text);
            return true;
        }
        if (name == "--clock") {
            auto text = value(name, inline_value);
            if (!text) return false;
            // Parsed in 64 bits, so times after January 2038, beyond 2147483647, are accepted.
            auto seconds = parseNumber<std::int64_t>(*text);
            if (!seconds) return fail("invalid --clock '" + std::string(*text) + "' (expected whole seconds, 0 or more)");
            o.clock_seconds = *seconds;
            return true;
        }
        if (name == "--render") {
            auto text = value(name, inline_value);
            if (!text) return false;
            // The ending picks the format, in either case of letters. The length test refuses a
            // bare ".png", which has an ending but no name.
            if (endsWithIgnoringCase(*text, ".png") && text->size() > 4) {
                o.image_format = ImageFormat::png;
            } else if (endsWithIgnoringCase(*text, ".gif") && text->size() > 4) {
                o.image_format = ImageFormat::gif;
            } else {
                return fail("--render needs a file name ending in .png or .gif, not '" + std::string(*text) + "'");
            }
            o.render_file = std::string(*text);
            return setMode(RunMode::render, name);
        }
        if (name == "--size") {
            auto text = value(name, inline_value);
            if (!text) return false;
            if (!parseSize(*text, o.width, o.height))
                return fail("invalid --size '" + std::string(*text) + "' (expected WxH, 1 to 8192)");
            size_set = true;
            return true;
        }
        if (name == "--ticks") {
            auto text = value(name, inline_value);
            if (!text) return false;
            // Zero ticks are accepted here; for a .gif the check against --every refuses them
            // later.
            auto ticks = parseBounded(*text, 0, kMaxTicks);
            if (!ticks) return fail("invalid --ticks '" + std::string(*text) + "' (expected 0 to 10000000)");
            o.ticks = *ticks;
            ticks_set = true;
            return true;
        }
        if (name == "--every") {
            auto text = value(name, inline_value);
            if (!text) return false;
            auto every = parseBounded(*text, 1, kMaxEvery);
            if (!every) return fail("invalid --every '" + std::string(*text) + "' (expected 1 to 13107)");
            o.every = *every;
            every_set = true;
            return true;
        }
        return fail("unknown option '" + std::string(given) + "'");
    }

    // Runs once all arguments are read, so "--ticks 10 --render a.png --size 64x64" is as good as
    // any other order.
    bool checkCombination() {
        const Options& o = result.options;
        if (o.mode == RunMode::render) {
            if (!size_set) return fail("--render needs --size WxH");
            if (!ticks_set) return fail("--render needs --ticks N");
            if (every_set && o.image_format != ImageFormat::gif)
                return fail("--every applies to a .gif file only");
            // A frame is due every o.every ticks, so 10 ticks with --every 20 would never reach
            // one, while 20 with 20 gives exactly one.
            if (o.image_format == ImageFormat::gif && o.ticks < o.every)
                return fail("a .gif needs --ticks of at least --every, or it has no frame");
            return true;
        }
        if (size_set || ticks_set || every_set) return fail("--size, --ticks and --every go with --render only");
        if (o.mode == RunMode::configure && o.settings.any())
            return fail("the settings options are for one run and do not go with /c");
        // Zero and above mean that the option was given.
        if (o.lock_after_seconds >= 0 && o.mode != RunMode::idle)
            return fail("--lock-after goes with --idle only");
        if (o.mode == RunMode::idle_autostart && (o.settings.any() || o.clock_seconds || !o.display.empty()))
            return fail("--idle-autostart takes the seconds alone; the saver's settings stay in CONTROL.INI (lumivex /c)");
        return true;
    }

    ParsedOptions run() {
        while (next < args.size()) {
            // next has already moved past the argument when one runs, so value finds the argument
            // that follows it.
            if (!one(args[next++])) return result;
        }
        if (!checkCombination()) return result;
        // Set only after every argument and the combination have passed.
        result.ok = true;
        return result;
    }
};

}  // namespace

// Also used by runOnDisplay's side for XSCREENSAVER_WINDOW, so both take the same forms: "0x1A"
// and "26" are the same window. A bare "0x" is too short for the hex branch and fails as a decimal
// number.
std::optional<std::uint32_t> parseWindowId(std::string_view text) {
    std::optional<std::uint64_t> id;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        id = parseNumber<std::uint64_t>(text.substr(2), 16);
    else
        id = parseNumber<std::uint64_t>(text);
    // Parsing in 64 bits lets an id such as 4294967296, one too large, be seen and refused instead
    // of being cut to 32 bits. Zero is refused because it stands for the root window in a display
    // target.
    if (!id || *id == 0 || *id > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(*id);
}

std::optional<int> parseIdleSeconds(std::string_view text) { return parseBounded(text, 1, kMaxIdleSeconds); }

ParsedOptions parseOptions(const std::vector<std::string_view>& arguments) {
    // The initialiser goes by position: args, next, result, then the four flags. A field added to
    // Parser in between has to be added here as well.
    Parser parser{arguments, 0, {}, false, false, false, false};
    return parser.run();
}

// Printed on standard output for --help and after the message on a parse error. Nothing ties this
// text to the parser, so a new option or a changed default has to be entered here by hand.
const char* usageText() {
    return "usage: lumivex [MODE] [SETTINGS] [--clock SECONDS]\n"
           "modes:\n"
           "  --window [WxH]        a window titled Lumivex (default 800x600); the default\n"
           "  --fullscreen, /s      the whole screen; any key, button or movement ends it\n"
           "  --window-id ID, -window-id ID, /p ID\n"
           "                        draw into an existing window (decimal or 0x hex id);\n"
           "                        given with --root, the window id wins\n"
           "  --root, -root         draw into XSCREENSAVER_WINDOW, else the root window\n"
           "  /c                    the setup dialog\n"
           "  --render FILE --size WxH --ticks N [--every K]\n"
           "                        headless: FILE.png holds the window after N ticks,\n"
           "                        FILE.gif animates every K-th frame (K x 50 ms each)\n"
           "  --idle SECONDS        wait until the session has been idle SECONDS, show the\n"
           "                        saver full screen until input ends it, and wait again;\n"
           "                        for desktops without a saver host (GNOME, KDE Plasma,\n"
           "                        plain X11); refuses beside XScreenSaver or another one\n"
           "  --lock                lock the session now and show the saver on the lock\n"
           "                        screen until the user's password (PAM service\n"
           "                        lumivex); Wayland compositors with ext-session-lock-v1\n"
           "                        only: elsewhere it ends with 1 and locks nothing\n"
           "  --lock-after SECONDS  with --idle: lock the session once the saver has shown\n"
           "                        SECONDS (0: at once), as --lock does; input before\n"
           "                        then ends the saver, after it only the password\n"
           "  --idle-autostart SECONDS|off\n"
           "                        start --idle SECONDS at every login (an XDG autostart\n"
           "                        entry, lumivex-idle.desktop), or no longer; SECONDS\n"
           "                        must be shorter than the desktop's own screen blank\n"
           "                        or lock delay, or the saver is never seen\n"
           "  --help, --version\n"
           "settings for this run only (CONTROL.INI is read for the others, never written):\n"
           "  --min-frames N        least frames a transition takes (1 or more)\n"
           "  --max-frames N        greatest frames a transition takes (above --min-frames)\n"
           "  --min-gap TICKS       least 50 ms ticks between transitions (1 or more)\n"
           "  --max-gap TICKS       greatest ticks between transitions (--min-gap or more)\n"
           "  --max-size PIXELS     largest side of the picture (50 or more)\n"
           "options:\n"
           "  --clock SECONDS       the calendar time that seeds the generator\n"
           "  --display NAME        the X display to use instead of DISPLAY\n"
           "  --install, --noinstall, --visual ID, --fps, --no-fps\n"
           "                        XScreenSaver's hack options, accepted and ignored\n"
           "Every option also takes one dash, as XScreenSaver's hacks do.\n"
           "--window and --fullscreen run on Wayland when WAYLAND_DISPLAY answers and no\n"
           "--display is given, on X11 otherwise; LUMIVEX_BACKEND=x11 or =wayland in the\n"
           "environment forces either. --root and --window-id are always X11.\n";
}
