// Precondition checks of the modules. A broken one is a programming error:
// it is reported as "Module: expression" through one replaceable handler,
// and the caller then backs out without touching memory it does not own.
#pragma once

using InvariantHandler = void (*)(const char* module, const char* expression);

// Reports and returns false when holds is false.
bool checkInvariant(bool holds, const char* module, const char* expression);

// Replaces the handler (null restores the default, which writes the line to
// the debugger output on Windows and to standard error on Linux); returns the
// previous one.
InvariantHandler setInvariantHandler(InvariantHandler handler);
