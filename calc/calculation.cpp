// The calculation's steps in their fixed order: record, dates, day counts, agreement.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation.h"

#include "day_count.h"

namespace kondiciogram {

std::optional<TCalculation> Calculate(TInputRecord& record, const TFieldTexts& fields)
{
    BuildInputRecord(record, fields);
    const std::optional<TParsedDates> dates = record.ParseRecord();
    if (!dates)
        return std::nullopt;

    TCalculation calculation;
    calculation.first = {fields.firstName, fields.firstMaiden, dates->first, CountDays(dates->first)};
    calculation.second = {fields.secondName, fields.secondMaiden, dates->second, CountDays(dates->second)};
    calculation.agreement = ComputeAgreement(DayDifference(dates->first, dates->second));
    return calculation;
}

} // namespace kondiciogram
