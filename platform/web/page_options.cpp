/*
 * Turns words of the form name=value into a PageOptions. parsePageOptions splits each word and
 * either sets a fixed option or finds the name in a table, whose member pointers tell setSetting
 * which fields to write. Numbers pass through wholeNumber, and a bad one goes to fail, which
 * clears ok and so ends the loop at the first error. Names that match nothing are ignored, and a
 * later word overrides an earlier one.
 */
#include "platform/web/page_options.h"

#include <string_view>

#include "text/number_text.h"

namespace {

// Both bounds are inclusive; text that does not parse and a number out of range give the same
// empty result.
template <typename T>
std::optional<T> wholeNumber(std::string_view text, T min, T max)
{
    const std::optional<T> value = parseWholeNumber<T>(text);
    if (!value || *value < min || *value > max) {
        return std::nullopt;
    }
    return value;
}

// For ticks=-1 the message reads: invalid ticks='-1' (expected 0 to 1000000).
bool fail(PageOptions& options, std::string_view name, std::string_view value, const char* expected)
{
    options.ok = false;
    options.error = "invalid " + std::string(name) + "='" + std::string(value) + "' (expected " +
                    expected + ")";
    return false;
}

// Two names may share a field; the label records which of them was used, so that later messages
// can repeat it.
struct SettingParameter {
    const char* name;
    std::optional<std::int32_t> SettingOptions::*value;
    const char* SettingNames::*label;
};

// Whether a value is in range is left to the setup dialog's rules, which
// name the parameter.
constexpr SettingParameter kSettingParameters[] = {
    {"min-frames", &SettingOptions::frames_min, &SettingNames::frames_min},
    {"MorphSteps", &SettingOptions::frames_min, &SettingNames::frames_min},
    {"max-frames", &SettingOptions::frames_max, &SettingNames::frames_max},
    {"MorphDelay", &SettingOptions::frames_spread, &SettingNames::frames_spread},
    {"min-gap", &SettingOptions::gap_min, &SettingNames::gap_min},
    {"DelayMin", &SettingOptions::gap_min, &SettingNames::gap_min},
    {"max-gap", &SettingOptions::gap_max, &SettingNames::gap_max},
    {"DelayMax", &SettingOptions::gap_max, &SettingNames::gap_max},
    {"max-size", &SettingOptions::picture_max, &SettingNames::picture_max},
    {"MaxSize", &SettingOptions::picture_max, &SettingNames::picture_max},
};

void setSetting(PageOptions& options, const SettingParameter& parameter, std::string_view value)
{
    const std::optional<std::int32_t> number = wholeNumber<std::int32_t>(value, INT32_MIN, INT32_MAX);
    if (!number) {
        fail(options, parameter.name, value, "a whole number");
        return;
    }
    // MorphSteps=20 stores 20 in frames_min and "MorphSteps" as that field's name. After
    // max-frames=90, MorphDelay=10 leaves only the spread set: the later word wins.
    options.settings.*parameter.value = number;
    options.names.*parameter.label = parameter.name;
    // The greatest frame count and the spread say the same thing.
    if (parameter.value == &SettingOptions::frames_max) {
        options.settings.frames_spread.reset();
    } else if (parameter.value == &SettingOptions::frames_spread) {
        options.settings.frames_max.reset();
    }
}

}  // namespace

PageOptions parsePageOptions(int count, const char* const* words)
{
    PageOptions options;
    for (int i = 0; i < count && options.ok; ++i) {
        const std::string_view word = words[i];
        // Only the first equals sign splits. Without one, find gives npos, so the name is the
        // whole word and the value is empty.
        const std::size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : word.substr(equals + 1);
        if (name == "clock") {
            options.clock_seconds = wholeNumber<std::int64_t>(value, 0, INT64_MAX);
            if (!options.clock_seconds) fail(options, name, value, "whole seconds, 0 or more");
            continue;
        }
        if (name == "configure") {
            // The name alone switches this on; its value is not looked at.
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
        // The names in the table are all different, so at most one row matches.
        for (const SettingParameter& parameter : kSettingParameters) {
            if (name == parameter.name) {
                setSetting(options, parameter, value);
            }
        }
    }
    return options;
}
