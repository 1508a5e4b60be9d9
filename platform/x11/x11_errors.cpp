#include "platform/x11/x11_errors.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Errors come one at a time from Xlib; a handful wait between two looks.
constexpr int kUnexpectedCapacity = 8;
LvX11Error unexpected[kUnexpectedCapacity];
int unexpected_first = 0;
int unexpected_count = 0;
int unexpected_dropped = 0;

LvX11ErrorTrap* innermost = nullptr;

LvX11Error describe(Display* display, const XErrorEvent& event) {
    LvX11Error error;
    error.happened = true;
    error.error_code = event.error_code;
    error.request_code = event.request_code;
    error.minor_code = event.minor_code;
    error.resource = event.resourceid;
    char text[256] = {};
    XGetErrorText(display, event.error_code, text, sizeof text);
    error.text = text;
    return error;
}

int recordError(Display* display, XErrorEvent* event) {
    for (LvX11ErrorTrap* trap = innermost; trap; trap = trap->outer())
        if (trap->take(*event)) return 0;
    if (unexpected_count == kUnexpectedCapacity) {
        ++unexpected_dropped;
        return 0;
    }
    unexpected[(unexpected_first + unexpected_count) % kUnexpectedCapacity] = describe(display, *event);
    ++unexpected_count;
    return 0;
}

// Xlib exits if this returns, so end here with a message, never an orphan.
int connectionLost(Display*) {
    std::fputs("lumivex: lost the connection to the X display\n", stderr);
    std::fflush(nullptr);
    std::_Exit(1);
}

// Serial numbers wrap: a is at or after b when the distance forward is small.
bool atOrAfter(unsigned long a, unsigned long b) { return static_cast<long>(a - b) >= 0; }

}  // namespace

void lvX11InstallErrorHandlers() {
    XSetErrorHandler(recordError);
    XSetIOErrorHandler(connectionLost);
}

LvX11ErrorTrap::LvX11ErrorTrap(Display* display)
    : display_(display), first_(NextRequest(display)), outer_(innermost) {
    innermost = this;
}

LvX11ErrorTrap::~LvX11ErrorTrap() {
    if (!checked_) check();
    // Traps end in the reverse order of their making (they live on the stack).
    innermost = outer_;
}

const LvX11Error& LvX11ErrorTrap::check() {
    if (!checked_) {
        end_ = NextRequest(display_);
        // After a reply to the last request every earlier error is in: no
        // round trip is needed then.
        if (LastKnownRequestProcessed(display_) != end_ - 1) XSync(display_, False);
        checked_ = true;
    }
    return error_;
}

bool LvX11ErrorTrap::take(const XErrorEvent& event) {
    if (event.display != display_ || !atOrAfter(event.serial, first_)) return false;
    if (checked_ && atOrAfter(event.serial, end_)) return false;
    if (!error_.happened) error_ = describe(display_, event);
    return true;
}

LvX11Error lvX11TakeUnexpected() {
    if (unexpected_count == 0) return LvX11Error{};
    LvX11Error error = unexpected[unexpected_first];
    unexpected[unexpected_first] = LvX11Error{};
    unexpected_first = (unexpected_first + 1) % kUnexpectedCapacity;
    --unexpected_count;
    return error;
}

int lvX11TakeDropped() {
    int dropped = unexpected_dropped;
    unexpected_dropped = 0;
    return dropped;
}

bool lvX11IsVanishedWindow(const LvX11Error& error, XID window) {
    return error.happened && (error.error_code == BadWindow || error.error_code == BadDrawable) &&
           error.resource == window;
}
