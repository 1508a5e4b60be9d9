// The settings options of one run, laid over CONTROL.INI.
#pragma once

#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "app/options.h"
#include "saver/settings.h"

// One setting as a run takes it: the command line's option, the page's
// parameters, the key of CONTROL.INI it stands for, and the setup dialog's
// rule it is checked by. The defaults and the file's order are the saver's
// (kSettingKeys).
struct SettingOption {
    std::optional<std::int32_t> SettingOptions::*value;
    const char* option;     // on the command line; null: none
    const char* parameter;  // on the page; null: the key alone
    // The key it overrides, which the page also takes by name; null: none
    // of its own (the greatest frame count is MorphSteps plus MorphDelay).
    const char* key;
    // The frame counts set MorphSteps and MorphDelay together: the one
    // given keeps the other count.
    bool frames;
    // The rule of brokenSettingsRules it is checked by, and the least value
    // that rule allows it; 0: none of its own (it is checked against
    // another setting).
    unsigned rule;
    std::int32_t least;
    // Given too, this one decides instead (the greatest frame count, over
    // the spread); null: none.
    std::optional<std::int32_t> SettingOptions::*yields_to = nullptr;
};
inline constexpr SettingOption kSettingOptions[] = {
    {.value = &SettingOptions::frames_min, .option = "--min-frames", .parameter = "min-frames", .key = "MorphSteps",
     .frames = true, .rule = kRuleFramesMinPositive, .least = 1},
    {.value = &SettingOptions::frames_max, .option = "--max-frames", .parameter = "max-frames", .key = nullptr,
     .frames = true, .rule = kRuleFramesMaxAboveMin, .least = 0},
    {.value = &SettingOptions::frames_spread, .option = nullptr, .parameter = nullptr, .key = "MorphDelay",
     .frames = true, .rule = kRuleFramesMaxAboveMin, .least = 1, .yields_to = &SettingOptions::frames_max},
    {.value = &SettingOptions::gap_min, .option = "--min-gap", .parameter = "min-gap", .key = "DelayMin",
     .frames = false, .rule = kRuleGapMinPositive, .least = 1},
    {.value = &SettingOptions::gap_max, .option = "--max-gap", .parameter = "max-gap", .key = "DelayMax",
     .frames = false, .rule = kRuleGapMaxNotBelowMin, .least = 0},
    {.value = &SettingOptions::picture_max, .option = "--max-size", .parameter = "max-size", .key = "MaxSize",
     .frames = false, .rule = kRulePictureAtLeast50, .least = 50},
};

// What the messages call each setting: the command line's option (the key
// where it has none), or the page's parameter as the address gave it.
class SettingNames {
public:
    SettingNames() {
        for (std::size_t i = 0; i < std::size(kSettingOptions); ++i)
            names_[i] = kSettingOptions[i].option ? kSettingOptions[i].option : kSettingOptions[i].key;
    }
    const char* of(std::optional<std::int32_t> SettingOptions::*value) const { return names_[indexOf(value)]; }
    void set(std::optional<std::int32_t> SettingOptions::*value, const char* name) { names_[indexOf(value)] = name; }

private:
    static std::size_t indexOf(std::optional<std::int32_t> SettingOptions::*value) {
        std::size_t i = 0;
        while (i + 1 < std::size(kSettingOptions) && kSettingOptions[i].value != value) ++i;
        return i;
    }
    const char* names_[std::size(kSettingOptions)];
};

// Checks the given settings, together with those CONTROL.INI holds for the
// others, by the setup dialog's rules, and on success makes every later read
// of the settings see them. The file is never written. On failure returns
// false with a one-line message naming the setting at fault.
bool applySettingOptions(const SettingOptions& given, std::string& error, const SettingNames& names = SettingNames());
