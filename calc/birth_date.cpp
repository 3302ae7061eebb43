// Whether a birth date exists in the Gregorian calendar, and whether the calculation accepts it.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "birth_date.h"

#include "gregorian_cycle.h"

namespace kondiciogram {

bool IsRealDate(const TBirthDate& date)
{
    // Also keeps the values within what std::chrono's month and day can hold.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return false;
    return InCycleOf2000(date.year, date.month, date.day).date.ok();
}

bool IsAcceptedDate(const TBirthDate& date)
{
    return date.year >= EarliestYear && IsRealDate(date);
}

} // namespace kondiciogram
