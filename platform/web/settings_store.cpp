/*
 * Carries settings text between local storage and a file in memory. At start the stored text goes
 * into that file through plain stdio; after that storeSettings, registered as the profile mirror,
 * sends new text the other way. The script helpers turn exceptions into null or a small code,
 * which storeSettings maps to an errno value.
 */
#include "platform/web/settings_store.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/winapi/profile/profile_status.h"

namespace {

constexpr const char* kConfigDir = "/lumivex";
constexpr const char* kSettingsPath = "/lumivex/CONTROL.INI";
constexpr const char* kStorageKey = "lumivex/CONTROL.INI";

}  // namespace

// clang-format off
EM_JS(char*, storedSettingsText, (const char* key), {
    let text = null;
    try { text = window.localStorage.getItem(UTF8ToString(key)); } catch (e) {}
    return text === null ? 0 : lumivexNewString(text);
});

// 0 when stored; 1 when the storage is full; 2 when it is not to be had
// (private mode, storage turned off).
EM_JS(int, storeSettingsText, (const char* key, const char* text), {
    try {
        const name = UTF8ToString(key);
        const value = UTF8ToString(text);
        // Unchanged text is not written again, so saving it succeeds even when the storage is
        // full.
        if (window.localStorage.getItem(name) !== value) window.localStorage.setItem(name, value);
        return 0;
    } catch (e) {
        return e && e.name === "QuotaExceededError" ? 1 : 2;
    }
});
// clang-format on

namespace {

bool storeSettings(const std::string& path, const std::string& text, int& error_number)
{
    // Another path counts as stored, with error_number left untouched.
    if (path != kSettingsPath) {
        return true;
    }
    switch (storeSettingsText(kStorageKey, text.c_str())) {
    case 0:
        return true;
    case 1:
        error_number = ENOSPC;
        return false;
    default:
        error_number = EACCES;
        return false;
    }
}

}  // namespace

void lvWebLoadStoredSettings()
{
    setenv("LUMIVEX_CONFIG_DIR", kConfigDir, 1);
    mkdir(kConfigDir, 0700);
    // Null, when nothing is stored or reading throws, skips the copy; an empty stored text still
    // makes an empty file.
    if (char* text = storedSettingsText(kStorageKey)) {
        if (FILE* file = std::fopen(kSettingsPath, "w")) {
            std::fputs(text, file);
            std::fclose(file);
        }
        std::free(text);
    }
    lvSetProfileMirror(storeSettings);
}
