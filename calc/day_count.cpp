// Exact Gregorian day counts to 1 December 2000.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "day_count.h"

#include <chrono>

namespace kondiciogram {

namespace {

constexpr std::int64_t DaysPer400Years = 146097;

// Days since the civil epoch. std::chrono covers the years up to 32767; the Gregorian
// calendar repeats every 400 years, so any later year is shifted into range by whole cycles.
std::int64_t SerialDay(std::int64_t year, unsigned month, unsigned day)
{
    std::int64_t cycles = (year - 2000) / 400;
    if ((year - 2000) % 400 < 0)
        --cycles;
    const auto yearInCycle = static_cast<int>(year - cycles * 400);
    const std::chrono::sys_days days{std::chrono::year{yearInCycle} / std::chrono::month{month}
                                     / std::chrono::day{day}};
    return days.time_since_epoch().count() + cycles * DaysPer400Years;
}

} // namespace

std::int64_t CountDays(const TBirthDate& birth)
{
    return SerialDay(ReferenceDate.year, ReferenceDate.month, ReferenceDate.day)
           - SerialDay(birth.year, static_cast<unsigned>(birth.month), static_cast<unsigned>(birth.day));
}

std::int64_t DayDifference(const TBirthDate& first, const TBirthDate& second)
{
    return CountDays(second) - CountDays(first);
}

} // namespace kondiciogram
