// Phase distance, percent and rating of each cycle, and the overall percent.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "agreement.h"

#include <cmath>
#include <cstdlib>

namespace kondiciogram {

// Folds a day difference into each cycle's period, turns the distance from the nearest full cycle
// into a percent and rating, then averages the percents.
std::string_view RateAgreement(int percent)
{
    // Inclusive and ascending, one per text except the last, so only 100 falls through to it.
    static constexpr int upperBounds[] = {0, 15, 30, 45, 55, 70, 85, 99};
    for (std::size_t i = 0; i < std::size(upperBounds); ++i)
        if (percent <= upperBounds[i])
            return RatingTexts[i];
    return RatingTexts.back();
}

TCycleAgreement CycleAgreement(std::int64_t dayDifference, int period)
{
    TCycleAgreement cycle;
    cycle.period = period;
    cycle.remainder = static_cast<std::int32_t>(dayDifference % period);
    cycle.distance = std::abs(cycle.remainder);
    // The shorter way round: for -40 days and period 23, remainder -17 gives distance 17, then 6.
    if (cycle.distance > period / 2)
        cycle.distance = period - cycle.distance;
    // Dividing by 2.0 keeps the half of odd periods: distance 6 of 11.5 gives 47.8, floored to 47.
    cycle.percent = static_cast<int>(std::floor(100.0 - cycle.distance * 100 / (period / 2.0)));
    cycle.rating = RateAgreement(cycle.percent);
    return cycle;
}

TAgreementResult ComputeAgreement(std::int64_t dayDifference)
{
    TAgreementResult result;
    result.dayDifference = dayDifference;
    int sum = 0;
    for (std::size_t i = 0; i < CyclePeriods.size(); ++i) {
        result.cycles[i] = CycleAgreement(dayDifference, CyclePeriods[i]);
        sum += result.cycles[i].percent;
    }
    // Integer division drops the fraction: 47, 14 and 57 give 39.
    result.overallPercent = sum / 3;
    return result;
}

} // namespace kondiciogram
