// Where the saver keeps its settings. Both names stay valid until the next
// call of either function.
#pragma once

// The profile file loadSettings reads.
const char* settingsFileForReading();

// The profile file saveSettings writes; its folder is made if missing. Empty
// when the system names no folder for the user's settings: then nothing can
// be saved.
const char* settingsFileForWriting();
