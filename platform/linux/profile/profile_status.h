// What the profile store can tell the program beyond the Windows calls.
#pragma once

#include <string>

// True once any profile write of this process failed (the program's exit
// status says so where a run saves settings).
bool lvProfileWriteFailed();

// The full path of the profile file a bare name stands for; false when no
// folder for settings can be named.
bool lvProfileFilePath(const char* name, std::string& path);
