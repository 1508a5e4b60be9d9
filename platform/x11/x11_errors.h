// X error handling. A call that may fail for reasons outside our control (a
// window someone else owns, memory the server may not reach) runs inside an
// LvX11ErrorTrap, which takes the errors of its own requests. Any other
// error is unexpected: each is kept, in order, for the event loop to report.
// A lost connection ends the process at once with a message.
#pragma once

#include <X11/Xlib.h>

#include <string>

struct LvX11Error {
    bool happened = false;
    unsigned char error_code = 0;
    unsigned char request_code = 0;
    unsigned char minor_code = 0;
    XID resource = 0;
    std::string text;
};

// Installs the handlers (once per process).
void lvX11InstallErrorHandlers();

// Takes the errors of the requests made on display from its construction
// until check(); traps nest. Lives on the stack, one thread only.
class LvX11ErrorTrap {
public:
    explicit LvX11ErrorTrap(Display* display);
    // Checks first when check() was not called, so that no error of the
    // trap's requests arrives after it.
    ~LvX11ErrorTrap();
    LvX11ErrorTrap(const LvX11ErrorTrap&) = delete;
    LvX11ErrorTrap& operator=(const LvX11ErrorTrap&) = delete;

    // Waits for the server's answer to every request made so far (no wait
    // when the last one was answered already, as after a call with a
    // reply) and returns the first error among the trap's; later requests
    // are no longer the trap's.
    const LvX11Error& check();

    // For the error handler: takes the error when it is one of the trap's.
    bool take(const XErrorEvent& event);
    LvX11ErrorTrap* outer() const { return outer_; }

private:
    Display* display_;
    unsigned long first_;    // the trap's first request
    unsigned long end_ = 0;  // past its last, once checked
    bool checked_ = false;
    LvX11Error error_;
    LvX11ErrorTrap* outer_;
};

// The oldest unexpected error not yet taken; happened is false when there is none.
LvX11Error lvX11TakeUnexpected();
// How many unexpected errors were dropped, since the last call, because
// too many waited to be taken.
int lvX11TakeDropped();

// True when the error is a vanished window or drawable.
bool lvX11IsVanishedWindow(const LvX11Error& error, XID window);
