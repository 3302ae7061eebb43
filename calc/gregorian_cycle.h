// The Gregorian calendar's 400-year cycle, which carries a date of any year into the years std::chrono covers.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

namespace kondiciogram {

// The leap rule repeats every 400 years, and they hold a whole number of days; std::chrono's years stop at 32767.
inline constexpr std::int64_t YearsPerCycle = 400;
inline constexpr std::int64_t DaysPerCycle = YearsPerCycle * 365 + YearsPerCycle / 4 - YearsPerCycle / 100 + 1;

struct TCycleDate {
    std::chrono::year_month_day date; // the same day and month in a year 2000 .. 2399
    std::int64_t cycles = 0;          // the whole cycles between that year and the given one
};

// The month must be 1 .. 12 and the day 1 .. 31; whether the day exists is for the result's ok() to say.
constexpr TCycleDate InCycleOf2000(std::int64_t year, std::int32_t month, std::int32_t day)
{
    std::int64_t cycles = (year - 2000) / YearsPerCycle;
    if ((year - 2000) % YearsPerCycle < 0)
        --cycles;
    const auto yearInCycle = static_cast<int>(year - cycles * YearsPerCycle);
    return {std::chrono::year{yearInCycle} / std::chrono::month{static_cast<unsigned>(month)}
                / std::chrono::day{static_cast<unsigned>(day)},
            cycles};
}

} // namespace kondiciogram
