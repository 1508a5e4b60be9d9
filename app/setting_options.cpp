#include "app/setting_options.h"

#include <cstdint>
#include <cstdio>

#include "platform/winapi/profile/profile_overrides.h"
#include "saver/settings.h"

namespace {

std::string text(std::int32_t value) {
    return std::to_string(value);
}

// The rule's message, naming the setting given; rules that only the file's
// own values break are left to the saver, which replaces what it cannot use.
bool explain(unsigned broken, const SettingOptions& given, const SettingNames& names, std::int32_t frames_min,
             std::int32_t frames_max, std::string& error) {
    const std::string from_file = " (from CONTROL.INI)";
    if ((broken & kRuleFramesMinPositive) && given.frames_min) {
        error = std::string(names.frames_min) + " must be 1 or more, not " + text(*given.frames_min);
        return true;
    }
    if (broken & kRuleFramesMaxAboveMin) {
        if (given.frames_spread && !given.frames_max) {
            error = std::string(names.frames_spread) + " must be 1 or more, not " + text(*given.frames_spread);
            return true;
        }
        if (given.frames_max) {
            error = std::string(names.frames_max) + " " + text(frames_max) +
                    " must be greater than the least number of frames, " + text(frames_min) +
                    (given.frames_min ? "" : from_file);
            return true;
        }
        if (given.frames_min) {
            error = std::string(names.frames_min) + " " + text(frames_min) +
                    " must be less than the greatest number of frames, " + text(frames_max) + from_file;
            return true;
        }
    }
    if ((broken & kRuleGapMinPositive) && given.gap_min) {
        error = std::string(names.gap_min) + " must be 1 or more, not " + text(*given.gap_min);
        return true;
    }
    if (broken & kRuleGapMaxNotBelowMin) {
        if (given.gap_max) {
            error = std::string(names.gap_max) + " " + text(DelayMax) + " must not be less than the least gap, " +
                    text(DelayMin) + (given.gap_min ? "" : from_file);
            return true;
        }
        if (given.gap_min) {
            error = std::string(names.gap_min) + " " + text(DelayMin) + " must not be more than the greatest gap, " +
                    text(DelayMax) + from_file;
            return true;
        }
    }
    if ((broken & kRulePictureAtLeast50) && given.picture_max) {
        error = std::string(names.picture_max) + " must be 50 or more, not " + text(*given.picture_max);
        return true;
    }
    return false;
}

bool override(const char* key, std::int32_t value) {
    return lvSetProfileOverride(kSettingsSection, key, text(value).c_str());
}

}  // namespace

bool applySettingOptions(const SettingOptions& given, std::string& error, const SettingNames& names) {
    if (!given.any()) return true;
    loadSettings();
    // The file keeps the least frame count and the spread to the greatest;
    // a greatest count given wins over a spread given.
    const std::int32_t frames_min = given.frames_min.value_or(MorphSteps);
    const auto wrapped_sum = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    };
    std::int32_t frames_max = wrapped_sum(MorphSteps, MorphDelay);
    if (given.frames_max) {
        frames_max = *given.frames_max;
    } else if (given.frames_spread) {
        frames_max = wrapped_sum(frames_min, *given.frames_spread);
    }
    const std::int32_t spread = given.frames_spread && !given.frames_max
                                    ? *given.frames_spread
                                    : static_cast<std::int32_t>(std::int64_t{frames_max} - frames_min);
    DelayMin = given.gap_min.value_or(DelayMin);
    DelayMax = given.gap_max.value_or(DelayMax);
    MaxSize = given.picture_max.value_or(MaxSize);
    const unsigned broken = brokenSettingsRules(DelayMin, DelayMax, frames_min, spread, MaxSize);
    if (explain(broken, given, names, frames_min, frames_max, error)) return false;

    bool stored = true;
    if (given.frames_min || given.frames_max || given.frames_spread) {
        stored = override("MorphSteps", frames_min) && override("MorphDelay", spread);
    }
    if (given.gap_min) stored = stored && override("DelayMin", DelayMin);
    if (given.gap_max) stored = stored && override("DelayMax", DelayMax);
    if (given.picture_max) stored = stored && override("MaxSize", MaxSize);
    if (!stored) {
        error = "cannot keep the settings options";
        return false;
    }
    loadSettings();
    return true;
}
