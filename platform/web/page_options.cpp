/*
 * Turns the page's name=value words into a PageOptions. The parser handles a few names of its own
 * and looks the others up in kSettingOptions, passing matches to setSetting. Errors are kept in
 * the result instead of being returned separately: fail clears ok and stores the message, which
 * ends the parse, so the first error is the one reported.
 */
#include "platform/web/page_options.h"

#include <string_view>

#include "text/number_text.h"

namespace {

template <typename T>
std::optional<T> wholeNumber(std::string_view text, T min, T max)
{
    // Both bounds are inclusive, and text that does not parse gives the same empty result as a
    // number out of range.
    const std::optional<T> value = parseWholeNumber<T>(text);
    if (!value || *value < min || *value > max) {
        return std::nullopt;
    }
    return value;
}

bool fail(PageOptions& options, std::string_view name, std::string_view value, const char* expected)
{
    options.ok = false;
    options.error = "invalid " + std::string(name) + "='" + std::string(value) + "' (expected " +
                    expected + ")";
    return false;
}

// Whether a value is in range is left to the setup dialog's rules, which
// name the parameter.
void setSetting(PageOptions& options, const SettingOption& setting, const char* name, std::string_view value)
{
    const std::optional<std::int32_t> number = wholeNumber<std::int32_t>(value, INT32_MIN, INT32_MAX);
    if (!number) {
        fail(options, name, value, "a whole number");
        return;
    }
    // The table entry holds a pointer to member, so one assignment serves every setting. The name
    // used is recorded with it for later messages.
    options.settings.*setting.value = number;
    options.names.set(setting.value, name);
    // The greatest frame count and the spread say the same thing.
    if (setting.value == &SettingOptions::frames_max) {
        // Whichever of the two is given last wins, as each clears the other.
        options.settings.frames_spread.reset();
    } else if (setting.value == &SettingOptions::frames_spread) {
        options.settings.frames_max.reset();
    }
}

}  // namespace

PageOptions parsePageOptions(int count, const char* const* words)
{
    PageOptions options;
    for (int i = 0; i < count && options.ok; ++i) {
        const std::string_view word = words[i];
        const std::size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        // Without an equals sign the value is empty. The test is needed because npos + 1 wraps to
        // 0 and would make the whole word its own value.
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : word.substr(equals + 1);
        if (name == "clock") {
            options.clock_seconds = wholeNumber<std::int64_t>(value, 0, INT64_MAX);
            if (!options.clock_seconds) fail(options, name, value, "whole seconds, 0 or more");
            continue;
        }
        if (name == "configure") {
            options.configure = true;
            continue;
        }
        if (name == "saver") {
            options.saver = true;
            continue;
        }
        if (name == "ticks") {
            options.ticks = wholeNumber<int>(value, 0, 1000000);
            if (!options.ticks) fail(options, name, value, "0 to 1000000");
            continue;
        }
        // By the command line's name or CONTROL.INI's.
        for (const SettingOption& setting : kSettingOptions) {
            // Either name may be null in the table. A word that matches no entry is passed over
            // without an error.
            for (const char* known : {setting.parameter, setting.key}) {
                if (known != nullptr && name == known) {
                    setSetting(options, setting, known, value);
                }
            }
        }
    }
    return options;
}
