// The five user settings and the countdown, kept as module-level values and
// exchanged with CONTROL.INI, section "Screen Saver.Lumivex".
#pragma once

#include <cstdint>

inline constexpr const char* kSettingsSection = "Screen Saver.Lumivex";

inline constexpr std::int32_t kDefaultDelayMin = 350;
inline constexpr std::int32_t kDefaultDelayMax = 600;
inline constexpr std::int32_t kDefaultMorphDelay = 60;
inline constexpr std::int32_t kDefaultMorphSteps = 30;
inline constexpr std::int32_t kDefaultMaxSize = 300;
inline constexpr std::int32_t kDefaultDelayCount = 100;

extern std::int32_t DelayMin;
extern std::int32_t DelayMax;
// The frames a transition may take beyond MorphSteps, the least: the file
// keeps this spread, the setup dialog shows the greatest count.
extern std::int32_t MorphDelay;
extern std::int32_t MorphSteps;
extern std::int32_t MaxSize;
extern std::int32_t DelayCount;

// The six values of the section in the order saveSettings writes them; the
// five settings among them are read in the same order, DelayCount never.
struct SettingKey {
    const char* key;          // as CONTROL.INI names it
    std::int32_t* variable;   // the module-level value
    std::int32_t start;       // its value at process start, and the default for a missing key
    bool loaded;              // false: written only
};
inline constexpr SettingKey kSettingKeys[] = {
    {"DelayMin", &DelayMin, kDefaultDelayMin, true},       {"DelayMax", &DelayMax, kDefaultDelayMax, true},
    {"DelayCount", &DelayCount, kDefaultDelayCount, false}, {"MorphDelay", &MorphDelay, kDefaultMorphDelay, true},
    {"MorphSteps", &MorphSteps, kDefaultMorphSteps, true},  {"MaxSize", &MaxSize, kDefaultMaxSize, true},
};

// Puts all six back to their start values.
void resetSettings();

void loadSettings();
// Writes the six keys in one change of the file: all of them or none. On
// failure returns false and the system's last error (GetLastError) says why.
bool saveSettings();

// The setup dialog's rules for the five settings, one bit each; a value set
// is acceptable when none is broken.
enum SettingsRule : unsigned {
    kRuleFramesMinPositive = 1u << 0,    // MorphSteps > 0
    kRuleFramesMaxAboveMin = 1u << 1,    // MorphDelay > 0
    kRuleGapMinPositive = 1u << 2,       // DelayMin > 0
    kRuleGapMaxNotBelowMin = 1u << 3,    // DelayMax >= DelayMin
    kRulePictureAtLeast50 = 1u << 4,     // MaxSize >= 50
};
unsigned brokenSettingsRules(std::int32_t delay_min, std::int32_t delay_max,
                             std::int32_t morph_steps, std::int32_t morph_delay,
                             std::int32_t max_size);

// A profile value as loadSettings reads it: leading white space, an optional
// sign, then decimal digits up to the first other character; no digits read
// as 0, and magnitudes beyond 32 bits saturate.
std::int32_t parseSettingValue(const char* text);
