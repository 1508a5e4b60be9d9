// Modules of lumivex's own (the GTK dialogs, the D-Bus client), loaded from
// a folder fixed relative to the running program: never from a place the
// environment or the current folder names.
#pragma once

#include <string>

// The running program's folder, or empty when it cannot be told.
std::string lvProgramFolder();

// Opens the module at path and returns what its entry function (named
// entry) returns, or null with the reason added to why. The module stays
// loaded: what it started cannot always be stopped.
const void* lvOpenOwnModule(const std::string& path, const char* entry, std::string& why);
