// Calendar time for seeding the generator, replaceable so that a run can be
// reproduced.
#pragma once

#include <cstdint>

// Whole seconds since 1970, or the override when one is set.
std::int64_t calendarSeconds();
void setCalendarOverride(std::int64_t seconds);
void clearCalendarOverride();
