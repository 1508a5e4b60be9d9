// The one include through which portable code reaches the Windows API:
// the real one on Windows, our own stand-in on Linux.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include "platform/winapi/win32_api.h"
#endif
