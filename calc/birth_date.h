// One person's birth date as read back from the input record.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace kondiciogram {

struct TBirthDate {
    std::int32_t day = 0;
    std::int32_t month = 0;
    std::int32_t year = 0;
    friend bool operator==(const TBirthDate&, const TBirthDate&) = default;
};

// The earliest birth year the calculation accepts; the year has no upper bound.
inline constexpr std::int32_t EarliestYear = 1880;

// True when the date exists in the Gregorian calendar.
bool IsRealDate(const TBirthDate& date);

// True when the calculation accepts the date: it exists and its year is EarliestYear or later.
bool IsAcceptedDate(const TBirthDate& date);

} // namespace kondiciogram
