#include "idle/xscreensaver_daemon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace {

// The version a window carries, or empty.
std::string versionOn(Display* display, Window window, Atom version) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, version, 0, 64, False, XA_STRING, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_STRING && data)
        text = reinterpret_cast<char*>(data);
    if (data) XFree(data);
    return text.empty() && type == XA_STRING ? "?" : text;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool xScreenSaverRuns(std::string& what) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    std::string found;
    // Only looked up, never made: a name the server lacks is on no window.
    Atom version = XInternAtom(display, "_SCREENSAVER_VERSION", True);
    if (version != None) {
        // Older daemons mark the root window, newer ones a window of their own
        // among its children; one may vanish while we look.
        auto* previous = XSetErrorHandler(ignoreErrors);
        const Window root = DefaultRootWindow(display);
        found = versionOn(display, root, version);
        Window parent = None, ignored = None, *children = nullptr;
        unsigned count = 0;
        if (found.empty() && XQueryTree(display, root, &ignored, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && found.empty(); ++i) found = versionOn(display, children[i], version);
        }
        if (children) XFree(children);
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    XCloseDisplay(display);
    if (found.empty()) return false;
    what = "XScreenSaver " + found + " runs on the X display '" + std::string(name) + "'";
    return true;
}
