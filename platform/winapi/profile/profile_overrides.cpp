/*
 * Keeps a small fixed table of values that stand in for profile entries, matched by section and
 * key. Setting one copies its strings into the table, or replaces the value of a pair already
 * there. Looking one up returns a pointer into the table, or null so that the caller goes on to
 * the profile file. Clearing resets only the count, and later entries overwrite the old ones.
 */
#include "platform/profile_overrides.h"

#include <cstring>
#include "text/ascii_case.h"

namespace {

struct Override {
    char section[64];
    char key[32];
    char value[32];
};

// The saver has five settings; room for a few more costs nothing.
constexpr int kCapacity = 8;
Override overrides[kCapacity];
int overrideCount = 0;

// Strictly less leaves room for the closing zero: a 32-byte key holds 31 characters. The strcpy
// calls below depend on this check.
bool fits(const char* text, std::size_t capacity)
{
    return text != nullptr && std::strlen(text) < capacity;
}

Override* find(const char* section, const char* key)
{
    for (int i = 0; i < overrideCount; ++i) {
        // Profile names compare without regard to case, as on Windows.
        if (equalsIgnoringCase(overrides[i].section, section) && equalsIgnoringCase(overrides[i].key, key)) {
            return &overrides[i];
        }
    }
    return nullptr;
}

}  // namespace

bool lvSetProfileOverride(const char* section, const char* key, const char* value)
{
    if (!fits(section, sizeof overrides[0].section) || !fits(key, sizeof overrides[0].key) ||
        !fits(value, sizeof overrides[0].value)) {
        return false;
    }
    Override* entry = find(section, key);
    if (entry == nullptr) {
        if (overrideCount == kCapacity) {
            return false;
        }
        entry = &overrides[overrideCount++];
        std::strcpy(entry->section, section);
        std::strcpy(entry->key, key);
    }
    std::strcpy(entry->value, value);
    return true;
}

const char* lvProfileOverride(const char* section, const char* key)
{
    if (section == nullptr || key == nullptr) {
        return nullptr;
    }
    const Override* entry = find(section, key);
    return entry != nullptr ? entry->value : nullptr;
}

void lvClearProfileOverrides()
{
    overrideCount = 0;
}
