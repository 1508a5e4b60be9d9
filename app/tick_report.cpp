/*
 * Formats the tick count into a stack buffer and writes it to standard error, either from the
 * end-signal cleanup or from the normal exit path. Both go through reportOnce, and
 * installTickReport has to run first because it decides whether a report is wanted.
 */
#include "app/tick_report.h"

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "platform/winapi/end_signals.h"
#include "platform/winapi/user/window.h"

namespace {

bool wanted = false;
// A type that a signal handler may set while the main code reads it.
volatile std::sig_atomic_t reported = 0;

// Only async-signal-safe work from here on: no stdio, no allocation.
char* appendNumber(char* out, std::int64_t value)
{
    // The largest 64-bit signed value has 19 digits.
    char digits[20];
    int count = 0;
    std::uint64_t rest = value < 0 ? 0 : static_cast<std::uint64_t>(value);
    // Digits come out lowest first, 120 as 0, 2, 1, and are reversed below; the do loop makes zero
    // print one digit. Negative values print as 0.
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

char* appendText(char* out, const char* text)
{
    while (*text != '\0') {
        *out++ = *text++;
    }
    return out;
}

void writeReport()
{
    const LvTickCount count = lvTickCount();
    // The longest line is 34 characters of text, three numbers of 19 digits and a newline, 92
    // bytes in all.
    char line[128];
    char* end = appendText(line, "lumivex: ticks ");
    end = appendNumber(end, count.ticks);
    end = appendText(end, " first_ns ");
    end = appendNumber(end, count.first_ns);
    end = appendText(end, " last_ns ");
    end = appendNumber(end, count.last_ns);
    *end++ = '\n';
    const ssize_t written = write(STDERR_FILENO, line, static_cast<std::size_t>(end - line));
    (void)written;
}

// Once: a signal noted by the message loop ends the process after the
// normal report.
void reportOnce()
{
    if (reported) return;
    // Set before writing, so a signal arriving during the write does not start a second report.
    reported = 1;
    writeReport();
}

}  // namespace

void installTickReport()
{
    wanted = std::getenv("LUMIVEX_TICK_REPORT") != nullptr;
    if (!wanted) return;
    lvAddEndSignalCleanup(reportOnce);
}

void printTickReportIfWanted()
{
    if (wanted) reportOnce();
}
