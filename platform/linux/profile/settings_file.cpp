// On Linux the profile store resolves the bare name to the user's
// configuration folder (see profile.cpp), so the name is all it needs.
#include "platform/settings_file.h"

namespace {

constexpr const char* kFileName = "CONTROL.INI";

}  // namespace

const char* settingsFileForReading()
{
    return kFileName;
}

const char* settingsFileForWriting()
{
    return kFileName;
}
