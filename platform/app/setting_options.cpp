#include "platform/app/setting_options.h"

#include <cstdint>
#include <cstdio>

#include "platform/linux/profile/profile_overrides.h"
#include "saver/settings.h"

namespace {

std::string text(std::int32_t value) {
    return std::to_string(value);
}

// The rule's message, naming the option given; rules that only the file's
// own values break are left to the saver, which replaces what it cannot use.
bool explain(unsigned broken, const SettingOptions& given, std::int32_t frames_min, std::int32_t frames_max,
             std::string& error) {
    if ((broken & kRuleFramesMinPositive) && given.frames_min) {
        error = "--min-frames must be 1 or more, not " + text(*given.frames_min);
        return true;
    }
    if (broken & kRuleFramesMaxAboveMin) {
        if (given.frames_max) {
            error = "--max-frames " + text(frames_max) + " must be greater than the least number of frames, " +
                    text(frames_min) + (given.frames_min ? "" : " (from CONTROL.INI)");
            return true;
        }
        if (given.frames_min) {
            error = "--min-frames " + text(frames_min) + " must be less than the greatest number of frames, " +
                    text(frames_max) + " (from CONTROL.INI)";
            return true;
        }
    }
    if ((broken & kRuleGapMinPositive) && given.gap_min) {
        error = "--min-gap must be 1 or more, not " + text(*given.gap_min);
        return true;
    }
    if (broken & kRuleGapMaxNotBelowMin) {
        if (given.gap_max) {
            error = "--max-gap " + text(DelayMax) + " must not be less than the least gap, " + text(DelayMin) +
                    (given.gap_min ? "" : " (from CONTROL.INI)");
            return true;
        }
        if (given.gap_min) {
            error = "--min-gap " + text(DelayMin) + " must not be more than the greatest gap, " + text(DelayMax) +
                    " (from CONTROL.INI)";
            return true;
        }
    }
    if ((broken & kRulePictureAtLeast50) && given.picture_max) {
        error = "--max-size must be 50 or more, not " + text(*given.picture_max);
        return true;
    }
    return false;
}

bool override(const char* key, std::int32_t value) {
    return lvSetProfileOverride(kSettingsSection, key, text(value).c_str());
}

}  // namespace

bool applySettingOptions(const SettingOptions& given, std::string& error) {
    if (!given.any()) return true;
    loadSettings();
    // The file keeps the least frame count and the spread to the greatest.
    const std::int32_t frames_min = given.frames_min.value_or(MorphSteps);
    const std::int32_t frames_max = given.frames_max.value_or(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(MorphSteps) + static_cast<std::uint32_t>(MorphDelay)));
    const std::int32_t spread = static_cast<std::int32_t>(std::int64_t{frames_max} - frames_min);
    DelayMin = given.gap_min.value_or(DelayMin);
    DelayMax = given.gap_max.value_or(DelayMax);
    MaxSize = given.picture_max.value_or(MaxSize);
    const unsigned broken = brokenSettingsRules(DelayMin, DelayMax, frames_min, spread, MaxSize);
    if (explain(broken, given, frames_min, frames_max, error)) return false;

    bool stored = true;
    if (given.frames_min || given.frames_max) {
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
