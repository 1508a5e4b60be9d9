// The five settings and the countdown, read from and written to CONTROL.INI
// in the place the platform keeps it.
#include "saver/settings.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/settings_file.h"
#include "platform/win32.h"
#include "text/ascii_case.h"
#include "text/number_text.h"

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

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The key of a "key=value" line: its start and length without blanks.
std::size_t keyOf(const char* line, const char** start)
{
    while (isBlank(*line)) {
        ++line;
    }
    const char* end = std::strchr(line, '=');
    if (end == nullptr) {
        end = line + std::strlen(line);
    }
    while (end > line && isBlank(end[-1])) {
        --end;
    }
    *start = line;
    return static_cast<std::size_t>(end - line);
}

// The section as it is in the file, then as it is to be written; a section
// this large is far beyond anything the saver writes.
char section_text[32768];
char new_section_text[sizeof section_text + 1024];

}  // namespace

std::int32_t parseSettingValue(const char* text)
{
    // Magnitudes beyond 32 bits saturate rather than wrap.
    constexpr std::uint64_t kLimit = std::uint64_t{INT32_MAX} + 1;
    const char* at = text;
    while (isSpace(*at)) {
        ++at;
    }
    const NumberText number = readNumberText(at, NumberSign::Allowed);
    const auto magnitude = static_cast<std::int64_t>(number.magnitude < kLimit ? number.magnitude : kLimit);
    const std::int64_t value = number.negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

void loadSettings()
{
    const char* file = settingsFileForReading();
    for (const SettingKey& setting : kSettingKeys) {
        if (setting.loaded) {
            *setting.variable = loadKey(file, setting.key, setting.start);
        }
    }
}

void resetSettings()
{
    for (const SettingKey& setting : kSettingKeys) {
        *setting.variable = setting.start;
    }
}

bool saveSettings()
{
    struct Entry {
        const char* key;
        std::int32_t value;
        bool written;
    };
    Entry entries[std::size(kSettingKeys)];
    for (std::size_t i = 0; i < std::size(kSettingKeys); ++i) {
        entries[i] = Entry{kSettingKeys[i].key, *kSettingKeys[i].variable, false};
    }

    const char* file = settingsFileForWriting();
    // No place for the user's settings: never let the system pick one.
    if (file[0] == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // The whole section is written at once, so the file changes once and
    // holds all six values or none of them. What else the section holds is
    // read first and kept; each of ours replaces its old line or follows.
    const DWORD got = GetPrivateProfileSectionA(kSection, section_text, sizeof section_text, file);
    if (got >= sizeof section_text - 2) {
        SetLastError(ERROR_MORE_DATA);
        return false;
    }
    std::size_t used = 0;
    auto append = [&](const char* text, std::size_t length) {
        std::memcpy(new_section_text + used, text, length);
        used += length;
    };
    for (const char* line = section_text; *line != '\0'; line += std::strlen(line) + 1) {
        const char* key = nullptr;
        const std::size_t key_length = keyOf(line, &key);
        Entry* ours = nullptr;
        for (Entry& entry : entries) {
            if (equalsIgnoringCase(std::string_view(key, key_length), entry.key)) {
                ours = &entry;
            }
        }
        if (ours == nullptr) {
            append(line, std::strlen(line) + 1);
        } else if (!ours->written) {
            char text[100];
            const int length = std::snprintf(text, sizeof text, "%s=%d", ours->key, static_cast<int>(ours->value));
            append(text, static_cast<std::size_t>(length) + 1);
            ours->written = true;
        }
    }
    for (Entry& entry : entries) {
        if (!entry.written) {
            char text[100];
            const int length = std::snprintf(text, sizeof text, "%s=%d", entry.key, static_cast<int>(entry.value));
            append(text, static_cast<std::size_t>(length) + 1);
        }
    }
    new_section_text[used] = '\0';
    return WritePrivateProfileSectionA(kSection, new_section_text, file) != FALSE;
}
