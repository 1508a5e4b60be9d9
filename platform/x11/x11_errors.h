// X error handling: protocol errors are recorded, never fatal; a lost
// connection ends the process at once with a message.
#pragma once

#include <X11/Xlib.h>

#include <string>

struct LvX11Error {
    bool happened = false;
    unsigned char error_code = 0;
    unsigned char request_code = 0;
    XID resource = 0;
    std::string text;
};

// Installs the handlers (once per process).
void lvX11InstallErrorHandlers();
// The first error recorded since the last call, then forgets it.
LvX11Error lvX11TakeError();
// True when the recorded error (if any) is a vanished window or drawable.
bool lvX11IsVanishedWindow(const LvX11Error& error, XID window);
