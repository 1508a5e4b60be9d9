// The five settings and the countdown, read from and written to CONTROL.INI.
#include "saver/settings.h"

#include <cstdio>

#include "platform/win32.h"

std::int32_t DelayMin = kDefaultDelayMin;
std::int32_t DelayMax = kDefaultDelayMax;
std::int32_t MorphDelay = kDefaultMorphDelay;
std::int32_t MorphSteps = kDefaultMorphSteps;
std::int32_t MaxSize = kDefaultMaxSize;
std::int32_t DelayCount = kDefaultDelayCount;

namespace {

constexpr const char* kFileName = "CONTROL.INI";
constexpr const char* kSection = "Screen Saver.Lumivex";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::int32_t loadKey(const char* key, std::int32_t fallback)
{
    char default_text[100];
    char text[200];
    std::snprintf(default_text, sizeof default_text, "%d", static_cast<int>(fallback));
    GetPrivateProfileStringA(kSection, key, default_text, text, sizeof text, kFileName);
    return parseSettingValue(text);
}

void saveKey(const char* key, std::int32_t value)
{
    char text[100];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    WritePrivateProfileStringA(kSection, key, text, kFileName);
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
    DelayMin = loadKey("DelayMin", kDefaultDelayMin);
    DelayMax = loadKey("DelayMax", kDefaultDelayMax);
    MorphDelay = loadKey("MorphDelay", kDefaultMorphDelay);
    MorphSteps = loadKey("MorphSteps", kDefaultMorphSteps);
    MaxSize = loadKey("MaxSize", kDefaultMaxSize);
}

void saveSettings()
{
    saveKey("DelayMin", DelayMin);
    saveKey("DelayMax", DelayMax);
    saveKey("DelayCount", DelayCount);
    saveKey("MorphDelay", MorphDelay);
    saveKey("MorphSteps", MorphSteps);
    saveKey("MaxSize", MaxSize);
}
