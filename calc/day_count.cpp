// Exact Gregorian day counts to 1 December 2000.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "day_count.h"

#include "gregorian_cycle.h"

namespace kondiciogram {

namespace {

// Days since the civil epoch, for any year.
std::int64_t SerialDay(std::int64_t year, std::int32_t month, std::int32_t day)
{
    const TCycleDate inCycle = InCycleOf2000(year, month, day);
    return std::chrono::sys_days{inCycle.date}.time_since_epoch().count() + inCycle.cycles * DaysPerCycle;
}

} // namespace

std::int64_t CountDays(const TBirthDate& birth)
{
    return SerialDay(ReferenceDate.year, ReferenceDate.month, ReferenceDate.day)
           - SerialDay(birth.year, birth.month, birth.day);
}

std::int64_t DayDifference(const TBirthDate& first, const TBirthDate& second)
{
    return CountDays(second) - CountDays(first);
}

} // namespace kondiciogram
