// What the profile store can tell the program beyond the Windows calls.
#pragma once

#include <string>

// True once any profile write of this process failed (the program's exit
// status says so where a run saves settings).
bool lvProfileWriteFailed();

// The full path of the profile file a bare name stands for; false when no
// folder for settings can be named.
bool lvProfileFilePath(const char* name, std::string& path);

// A second home for the profile files (the page keeps them in the browser's
// storage): called with a file's path and new text before the file is
// replaced. Returning false with an errno value refuses the change: the
// file stays as it was and the write fails with that error. Null: none.
using LvProfileMirror = bool (*)(const std::string& path, const std::string& text, int& error_number);
void lvSetProfileMirror(LvProfileMirror mirror);
