// On Linux the profile store keeps CONTROL.INI in the user's configuration
// folder (see profile.cpp); the full path names it in messages too.
#include "platform/settings_file.h"

#include <string>

#include "platform/winapi/profile/profile_status.h"

namespace {

const char* fullPath()
{
    static std::string path;
    if (!lvProfileFilePath("CONTROL.INI", path)) {
        path.clear();
    }
    return path.c_str();
}

}  // namespace

const char* settingsFileForReading()
{
    return fullPath();
}

const char* settingsFileForWriting()
{
    return fullPath();
}
