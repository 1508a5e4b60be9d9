// Modules of lumivex's own (the GTK dialogs, the D-Bus client), loaded from
// a folder fixed relative to the running program: never from a place the
// environment or the current folder names.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

// The running program's path and folder, or empty when they cannot be told.
std::string lvProgramPath();
std::string lvProgramFolder();

// Loads the module named file from the first of places (folders relative
// to the program's folder: the build tree keeps modules beside the
// program, an install in its library folder) that holds one of this build:
// its function named entry returns a struct whose first member, its size,
// is size. Null, with "cannot load FILE:" and what each place lacked on
// lines of their own in why. A module stays loaded: what it started cannot
// always be stopped.
const void* lvLoadOwnModule(const char* file, std::initializer_list<const char*> places, const char* entry,
                            std::size_t size, std::string& why);
