// Profile values given for one run (the program's settings options). Reads
// of the profile consult them before any file; nothing ever writes them to
// a file. Windows' own profile functions read files alone, so there none can
// be given.
#pragma once

// Sets or replaces the value of section/key for the rest of the run; false
// when the names or the value are too long or every place is taken, and
// always on Windows.
bool lvSetProfileOverride(const char* section, const char* key, const char* value);

// The value given for section/key, or nullptr when there is none.
const char* lvProfileOverride(const char* section, const char* key);

void lvClearProfileOverrides();
