// The five user settings and the countdown, kept as module-level values and
// exchanged with CONTROL.INI, section "Screen Saver.Lumivex".
#pragma once

#include <cstdint>

inline constexpr std::int32_t kDefaultDelayMin = 350;
inline constexpr std::int32_t kDefaultDelayMax = 600;
inline constexpr std::int32_t kDefaultMorphDelay = 60;
inline constexpr std::int32_t kDefaultMorphSteps = 30;
inline constexpr std::int32_t kDefaultMaxSize = 300;
inline constexpr std::int32_t kDefaultDelayCount = 100;

extern std::int32_t DelayMin;
extern std::int32_t DelayMax;
extern std::int32_t MorphDelay;
extern std::int32_t MorphSteps;
extern std::int32_t MaxSize;
extern std::int32_t DelayCount;

void loadSettings();
void saveSettings();

// A profile value as loadSettings reads it: leading white space, an optional
// sign, then decimal digits up to the first other character; no digits read
// as 0, and magnitudes beyond 32 bits saturate.
std::int32_t parseSettingValue(const char* text);
