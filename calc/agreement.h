// Phase distance, percent and rating of the three cycles, and the overall percent.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kondiciogram {

inline constexpr std::array<int, 3> CyclePeriods{23, 28, 33};

struct TCycleAgreement {
    int period = 0;
    std::int32_t remainder = 0; // sign of the day difference, -period < remainder < period
    int distance = 0;           // 0 .. period / 2
    int percent = 0;            // 0 .. 100
    std::string_view rating;    // one of RatingTexts
};

struct TAgreementResult {
    std::int64_t dayDifference = 0;
    std::array<TCycleAgreement, 3> cycles; // periods 23, 28, 33
    int overallPercent = 0;
};

inline constexpr std::array<std::string_view, 9> RatingTexts{
    "Ziadna zhoda",    "Extremne mala zhoda", "Pomerne nizka zhoda",
    "Obcasna zhoda",   "Priemerna zhoda",     "Pomerne vyrovnana zhoda",
    "Optimalna zhoda", "Takmer uplna zhoda",  "Uplna zhoda",
};

std::string_view RateAgreement(int percent);
TCycleAgreement CycleAgreement(std::int64_t dayDifference, int period);
TAgreementResult ComputeAgreement(std::int64_t dayDifference);

} // namespace kondiciogram
