// What the compositor sessions share: finding programs, starting them with
// an exact environment, and the files they leave in a runtime folder.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The program's path in the usual folders, or empty when not installed.
std::string findProgram(const std::string& name);
// The names among programs that are not installed, joined by ", ".
std::string missingPrograms(const std::vector<std::string>& programs);
std::string readAll(const std::string& path);
// The folder and all it holds (compositors leave dconf, dbus-1 and more).
void removeTree(const std::string& dir);
// The name of an entry of dir starting with prefix and not ending with
// not_suffix (when given), or empty.
std::string findEntry(const std::string& dir, const std::string& prefix, const std::string& not_suffix);
// Starts argv with exactly env, in folder cwd when given; standard error
// into errors_path (or /dev/null), standard output to /dev/null.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& errors_path,
            const std::string& cwd = {});
// Whether the process (a child of ours or not) is still there.
bool alive(pid_t pid);
