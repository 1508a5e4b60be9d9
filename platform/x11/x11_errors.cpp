#include "platform/x11/x11_errors.h"

#include <cstdio>
#include <cstdlib>

namespace {

LvX11Error recorded;

int recordError(Display* display, XErrorEvent* event) {
    if (recorded.happened) return 0;  // the first error explains the rest
    recorded.happened = true;
    recorded.error_code = event->error_code;
    recorded.request_code = event->request_code;
    recorded.resource = event->resourceid;
    char text[256] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    recorded.text = text;
    return 0;
}

// Xlib exits if this returns, so end here with a message, never an orphan.
int connectionLost(Display*) {
    std::fputs("lumivex: lost the connection to the X display\n", stderr);
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace

void lvX11InstallErrorHandlers() {
    XSetErrorHandler(recordError);
    XSetIOErrorHandler(connectionLost);
}

LvX11Error lvX11TakeError() {
    LvX11Error error = recorded;
    recorded = LvX11Error{};
    return error;
}

bool lvX11IsVanishedWindow(const LvX11Error& error, XID window) {
    return error.happened && (error.error_code == BadWindow || error.error_code == BadDrawable) &&
           error.resource == window;
}
