// The settings options of one run, laid over CONTROL.INI.
#pragma once

#include <string>

#include "app/options.h"

// What the messages call each setting: the command line's options, or the
// page's parameters as the address gave them.
struct SettingNames {
    const char* frames_min = "--min-frames";
    const char* frames_max = "--max-frames";
    const char* frames_spread = "MorphDelay";
    const char* gap_min = "--min-gap";
    const char* gap_max = "--max-gap";
    const char* picture_max = "--max-size";
};

// Checks the given settings, together with those CONTROL.INI holds for the
// others, by the setup dialog's rules, and on success makes every later read
// of the settings see them. The file is never written. On failure returns
// false with a one-line message naming the setting at fault.
bool applySettingOptions(const SettingOptions& given, std::string& error, const SettingNames& names = SettingNames());
