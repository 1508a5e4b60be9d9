#include "platform/web/settings_store.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kConfigDir = "/lumivex";
constexpr const char* kSettingsPath = "/lumivex/CONTROL.INI";

}  // namespace

// clang-format off
EM_JS(char*, storedSettingsText, (), {
    let text = null;
    try { text = window.localStorage.getItem("lumivex/CONTROL.INI"); } catch (e) {}
    return text === null ? 0 : lumivexNewString(text);
});

EM_JS(int, storeSettingsText, (const char* text), {
    try {
        const value = UTF8ToString(text);
        if (window.localStorage.getItem("lumivex/CONTROL.INI") !== value)
            window.localStorage.setItem("lumivex/CONTROL.INI", value);
        return 1;
    } catch (e) {
        console.error("lumivex: the browser refused to store the settings: " + e);
        return 0;
    }
});
// clang-format on

void lvWebLoadStoredSettings()
{
    setenv("LUMIVEX_CONFIG_DIR", kConfigDir, 1);
    mkdir(kConfigDir, 0700);
    if (char* text = storedSettingsText()) {
        if (FILE* file = std::fopen(kSettingsPath, "w")) {
            std::fputs(text, file);
            std::fclose(file);
        }
        std::free(text);
    }
}

bool lvWebStoreSettings()
{
    FILE* file = std::fopen(kSettingsPath, "r");
    if (file == nullptr) {
        return true;
    }
    std::string text;
    char buffer[1024];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, got);
    }
    std::fclose(file);
    return storeSettingsText(text.c_str()) != 0;
}
