// Whether a birth date exists in the Gregorian calendar.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "birth_date.h"

#include <chrono>

namespace kondiciogram {

bool IsRealDate(const TBirthDate& date)
{
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return false;
    // The Gregorian leap rule repeats every 400 years, and std::chrono::year stops at 32767,
    // so test the same day in the 400-year cycle that holds 2000.
    const int yearInCycle = 2000 + static_cast<int>(((static_cast<std::int64_t>(date.year) % 400) + 400) % 400);
    const std::chrono::year_month_day ymd{std::chrono::year{yearInCycle},
                                          std::chrono::month{static_cast<unsigned>(date.month)},
                                          std::chrono::day{static_cast<unsigned>(date.day)}};
    return ymd.ok();
}

} // namespace kondiciogram
