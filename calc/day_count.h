// Days from a birth date to the fixed reference date, in the Gregorian calendar.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "birth_date.h"

namespace kondiciogram {

struct TReferenceDate {
    std::int32_t year;
    std::int32_t month;
    std::int32_t day;
};
inline constexpr TReferenceDate ReferenceDate{2000, 12, 1};

// Positive for births before 1 December 2000, negative after it. 64-bit, because the year
// has no upper bound. The date must exist (IsRealDate).
std::int64_t CountDays(const TBirthDate& birth);

// CountDays(second) - CountDays(first): the true number of days between the births.
std::int64_t DayDifference(const TBirthDate& first, const TBirthDate& second);

} // namespace kondiciogram
