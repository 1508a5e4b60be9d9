// What the page's address asks for: settings for this visit, the seed's
// calendar time, whether to run as the screen saver or show the setup
// dialog, and for tests a number of ticks to run at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/setting_options.h"

struct PageOptions {
    // This visit's settings, laid over the stored ones as the command line's
    // are (applySettingOptions with names), never stored.
    SettingOptions settings;
    SettingNames names;  // each setting's parameter as the address named it
    std::optional<std::int64_t> clock_seconds;
    std::optional<int> ticks;
    bool saver = false;      // full screen, awake, ended by input
    bool configure = false;  // the setup dialog instead of the saver
    bool ok = true;
    std::string error;  // when !ok: which parameter and why
};

// Reads "name=value" words, the page's query parameters as the page script
// passes them. The settings go by the command line's names (min-frames,
// max-frames, min-gap, max-gap, max-size) or CONTROL.INI's (MorphSteps,
// MorphDelay, DelayMin, DelayMax, MaxSize); a later one of two that set the
// same value wins. Unknown names are ignored, as a browser ignores them; a
// known name with a value that is not a whole number in range makes ok
// false.
PageOptions parsePageOptions(int count, const char* const* words);
