/*
 * Merges the options of one run with the loaded settings, checks the result, and stores the
 * affected keys as profile overrides. The saver's global setting variables are the working state:
 * they are loaded first, overwritten with the merged values, and reloaded once the overrides are
 * in place. A broken rule stops the run's options only if a given setting can be named for it.
 */
#include "app/setting_options.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/profile_overrides.h"
#include "saver/settings.h"

namespace {

std::string text(std::int32_t value) {
    return std::to_string(value);
}

// A setting given below the least its rule allows, named as it was given.
bool belowLeast(unsigned rule, const SettingOptions& given, const SettingNames& names, std::string& error) {
    // Call this only for a rule already found broken: the value is not compared with least here,
    // only reported against it.
    for (const SettingOption& setting : kSettingOptions) {
        const std::optional<std::int32_t>& value = given.*setting.value;
        // A spread is passed over when a greatest count is also given, since that count decided
        // the result.
        if (setting.rule != rule || setting.least == 0 || !value || (setting.yields_to && given.*setting.yields_to))
            continue;
        error = std::string(names.of(setting.value)) + " must be " + text(setting.least) + " or more, not " + text(*value);
        return true;
    }
    return false;
}

// The rule's message, naming the setting given; rules that only the file's
// own values break are left to the saver, which replaces what it cannot use.
bool explain(unsigned broken, const SettingOptions& given, const SettingNames& names, std::int32_t frames_min,
             std::int32_t frames_max, std::string& error) {
    const std::string from_file = " (from CONTROL.INI)";
    // The order here picks the message when several rules are broken: the first one that involves
    // a given setting is reported.
    for (unsigned rule : {kRuleFramesMinPositive, kRuleFramesMaxAboveMin, kRuleGapMinPositive, kRuleGapMaxNotBelowMin,
                          kRulePictureAtLeast50}) {
        if (!(broken & rule)) continue;
        if (belowLeast(rule, given, names, error)) return true;
        if (rule == kRuleFramesMaxAboveMin) {
            // The greatest count is named first, even when both counts were given.
            if (given.frames_max) {
                error = std::string(names.of(&SettingOptions::frames_max)) + " " + text(frames_max) +
                        " must be greater than the least number of frames, " + text(frames_min) +
                        (given.frames_min ? "" : from_file);
                return true;
            }
            // A given spread was already named by belowLeast, so the greatest count comes from the
            // file here. With 30 steps and a delay of 60 stored, a least count of 100 is reported
            // against 90.
            if (given.frames_min) {
                error = std::string(names.of(&SettingOptions::frames_min)) + " " + text(frames_min) +
                        " must be less than the greatest number of frames, " + text(frames_max) + from_file;
                return true;
            }
        }
        if (rule == kRuleGapMaxNotBelowMin) {
            // DelayMin and DelayMax already hold the merged values at this point, not just those
            // of the file.
            if (given.gap_max) {
                error = std::string(names.of(&SettingOptions::gap_max)) + " " + text(DelayMax) +
                        " must not be less than the least gap, " + text(DelayMin) + (given.gap_min ? "" : from_file);
                return true;
            }
            if (given.gap_min) {
                error = std::string(names.of(&SettingOptions::gap_min)) + " " + text(DelayMin) +
                        " must not be more than the greatest gap, " + text(DelayMax) + from_file;
                return true;
            }
        }
    }
    return false;
}

// Whether the options given set key: its own, or for the frame counts any
// of theirs.
bool determines(const SettingOptions& given, const char* key) {
    // One frame option affects both stored keys: with MorphSteps 30 in the file, a greatest count
    // of 80 overrides MorphSteps with 30 and MorphDelay with 50.
    const bool frames_given = given.frames_min || given.frames_max || given.frames_spread;
    for (const SettingOption& option : kSettingOptions)
        if (option.key && std::strcmp(option.key, key) == 0 && (option.frames ? frames_given : bool(given.*option.value)))
            return true;
    return false;
}

}  // namespace

bool applySettingOptions(const SettingOptions& given, std::string& error, const SettingNames& names) {
    if (!given.any()) return true;
    // Must come before the merge, because the variables supply the values for settings that were
    // not given.
    loadSettings();
    // The file keeps the least frame count and the spread to the greatest;
    // a greatest count given wins over a spread given.
    const std::int32_t frames_min = given.frames_min.value_or(MorphSteps);
    // Adds as unsigned so that an overflow wraps instead of being undefined: 2147483647 + 1
    // becomes -2147483648.
    const auto wrapped_sum = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    };
    std::int32_t frames_max = wrapped_sum(MorphSteps, MorphDelay);
    if (given.frames_max) {
        frames_max = *given.frames_max;
    } else if (given.frames_spread) {
        frames_max = wrapped_sum(frames_min, *given.frames_spread);
    }
    // Keeping the other count means recomputing the spread: with 30 and 60 stored, a least count
    // of 40 keeps the greatest at 90 and gives 50. The subtraction is done in 64 bits to avoid
    // signed overflow.
    const std::int32_t spread = given.frames_spread && !given.frames_max
                                    ? *given.frames_spread
                                    : static_cast<std::int32_t>(std::int64_t{frames_max} - frames_min);
    DelayMin = given.gap_min.value_or(DelayMin);
    DelayMax = given.gap_max.value_or(DelayMax);
    MaxSize = given.picture_max.value_or(MaxSize);
    const unsigned broken = brokenSettingsRules(DelayMin, DelayMax, frames_min, spread, MaxSize);
    if (explain(broken, given, names, frames_min, frames_max, error)) return false;

    // Set before the loop below, which takes the override texts from the setting variables.
    MorphSteps = frames_min;
    MorphDelay = spread;
    bool stored = true;
    for (const SettingKey& setting : kSettingKeys)
        if (setting.loaded && determines(given, setting.key))
            stored = stored && lvSetProfileOverride(kSettingsSection, setting.key, text(*setting.variable).c_str());
    if (!stored) {
        error = "cannot keep the settings options";
        return false;
    }
    loadSettings();
    return true;
}
