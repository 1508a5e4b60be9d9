// What the page's address asks for: the five settings for this visit, the
// seed's calendar time, whether to run as the screen saver or
// show the setup dialog, and for tests a number of ticks to run at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct PageSetting {
    const char* key;  // the CONTROL.INI key, also the parameter's name
    std::optional<std::int32_t> value;
};

struct PageOptions {
    PageSetting settings[5]{{"DelayMin", {}}, {"DelayMax", {}}, {"MorphDelay", {}},
                            {"MorphSteps", {}}, {"MaxSize", {}}};
    std::optional<std::int64_t> clock_seconds;
    std::optional<int> ticks;
    bool saver = false;      // full screen, awake, ended by input
    bool configure = false;  // the setup dialog instead of the saver
    bool ok = true;
    std::string error;  // when !ok: which parameter and why
};

// Reads "name=value" words, the page's query parameters as the page script
// passes them. Unknown names are ignored, as a browser ignores them; a known
// name with a value that is not a whole number in range makes ok false.
PageOptions parsePageOptions(int count, const char* const* words);
