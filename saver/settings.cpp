// The five settings and the countdown, read from and written to CONTROL.INI
// in the place the platform keeps it.
#include "saver/settings.h"

#include <cstdio>

#include "platform/settings_file.h"
#include "platform/win32.h"

std::int32_t DelayMin = kDefaultDelayMin;
std::int32_t DelayMax = kDefaultDelayMax;
std::int32_t MorphDelay = kDefaultMorphDelay;
std::int32_t MorphSteps = kDefaultMorphSteps;
std::int32_t MaxSize = kDefaultMaxSize;
std::int32_t DelayCount = kDefaultDelayCount;

namespace {

constexpr const char* kSection = kSettingsSection;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::int32_t loadKey(const char* file, const char* key, std::int32_t fallback)
{
    char default_text[100];
    char text[200];
    std::snprintf(default_text, sizeof default_text, "%d", static_cast<int>(fallback));
    GetPrivateProfileStringA(kSection, key, default_text, text, sizeof text, file);
    return parseSettingValue(text);
}

void saveKey(const char* file, const char* key, std::int32_t value)
{
    // No place for the user's settings: never let the system pick one.
    if (file[0] == '\0') {
        return;
    }
    char text[100];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    WritePrivateProfileStringA(kSection, key, text, file);
}

}  // namespace

std::int32_t parseSettingValue(const char* text)
{
    // Magnitudes beyond 32 bits saturate rather than wrap.
    constexpr std::int64_t kLimit = std::int64_t{INT32_MAX} + 1;
    const char* at = text;
    while (isSpace(*at)) {
        ++at;
    }
    bool negative = false;
    if (*at == '+' || *at == '-') {
        negative = *at == '-';
        ++at;
    }
    std::int64_t magnitude = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        magnitude = magnitude * 10 + (*at - '0');
        if (magnitude > kLimit) {
            magnitude = kLimit;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

void loadSettings()
{
    const char* file = settingsFileForReading();
    DelayMin = loadKey(file, "DelayMin", kDefaultDelayMin);
    DelayMax = loadKey(file, "DelayMax", kDefaultDelayMax);
    MorphDelay = loadKey(file, "MorphDelay", kDefaultMorphDelay);
    MorphSteps = loadKey(file, "MorphSteps", kDefaultMorphSteps);
    MaxSize = loadKey(file, "MaxSize", kDefaultMaxSize);
}

void saveSettings()
{
    const char* file = settingsFileForWriting();
    saveKey(file, "DelayMin", DelayMin);
    saveKey(file, "DelayMax", DelayMax);
    saveKey(file, "DelayCount", DelayCount);
    saveKey(file, "MorphDelay", MorphDelay);
    saveKey(file, "MorphSteps", MorphSteps);
    saveKey(file, "MaxSize", MaxSize);
}
