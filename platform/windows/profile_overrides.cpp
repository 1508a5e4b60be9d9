// GetPrivateProfileStringA on Windows reads the file alone: no value can be
// given for a run there, so none is ever kept.
#include "platform/profile_overrides.h"

bool lvSetProfileOverride(const char*, const char*, const char*)
{
    return false;
}

const char* lvProfileOverride(const char*, const char*)
{
    return nullptr;
}

void lvClearProfileOverrides() {}
