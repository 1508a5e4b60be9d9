// The settings options of one run, laid over CONTROL.INI.
#pragma once

#include <string>

#include "platform/app/options.h"

// Checks the given settings, together with those CONTROL.INI holds for the
// others, by the setup dialog's rules, and on success makes every later read
// of the settings see them. The file is never written. On failure returns
// false with a one-line message naming the option at fault.
bool applySettingOptions(const SettingOptions& given, std::string& error);
