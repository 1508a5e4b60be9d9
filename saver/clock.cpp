/*
 * Answers with the system clock unless a flag is set, so zero or negative seconds can be an
 * override too.
 */
#include "saver/clock.h"

#include <ctime>

namespace {

bool overridden = false;
std::int64_t override_seconds = 0;

}  // namespace

std::int64_t calendarSeconds()
{
    return overridden ? override_seconds : static_cast<std::int64_t>(std::time(nullptr));
}

void setCalendarOverride(std::int64_t seconds)
{
    overridden = true;
    override_seconds = seconds;
}

void clearCalendarOverride()
{
    overridden = false;
}
