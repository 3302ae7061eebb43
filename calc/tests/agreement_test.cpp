// Per-cycle agreement, ratings and the overall percent.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "agreement.h"
#include "day_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kondiciogram;

namespace {

// A row's name for the test listings. Built by appending: GCC 12 at -O3, as the Windows build compiles, warns
// falsely (-Wrestrict) on a literal + std::string.
std::string RowName(const char* prefix, long long number)
{
    std::string name(prefix);
    name += std::to_string(number);
    return name;
}

} // namespace

// The index into percentByDistance is the distance, from 0 to period / 2.
struct TPercentTable {
    int period;
    std::vector<int> percentByDistance;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TPercentTable& c, std::ostream* os)
{
    *os << "P" << c.period;
}

class PercentTableTest : public testing::TestWithParam<TPercentTable> { };

// Each distance is reached from both remainders that fold to it and with both signs, so an error
// in the folding or in the sign handling shows up separately from an error in the percent.
TEST_P(PercentTableTest, EveryDistanceOfThePeriod)
{
    const auto& table = GetParam();
    // An assertion that stops the test, since the loop below indexes the table up to period / 2:
    // period 23 needs 12 entries.
    ASSERT_EQ(table.percentByDistance.size(), static_cast<std::size_t>(table.period / 2 + 1));
    for (int a = 0; a <= table.period / 2; ++a) {
        for (int sign : {1, -1}) {
            // Both the remainder a and the remainder period - a fold to distance a.
            for (int r : {a, table.period - a}) {
                // At distance 0 the second candidate is the whole period, whose remainder is 0 and
                // not the period.
                if (r == table.period)
                    continue;
                // Seven whole periods are added and must drop out again. With period 23, a = 9 and
                // r = 14 the negative case passes -175, which leaves remainder -14, distance 9 and
                // 21 percent.
                const auto cycle = CycleAgreement(sign * (r + 7LL * table.period), table.period);
                EXPECT_EQ(cycle.remainder, sign * r);
                EXPECT_EQ(cycle.distance, a);
                EXPECT_EQ(cycle.percent, table.percentByDistance[static_cast<std::size_t>(a)]) << "a=" << a;
            }
        }
    }
}

// The numbers equal 100 - 200 * a / period rounded down: distance 9 of 23 gives 21.7, kept as 21.
// Only the even period 28 reaches 0, because an odd period has no remainder exactly at its half.
INSTANTIATE_TEST_SUITE_P(Periods, PercentTableTest,
                         testing::Values(TPercentTable{23, {100, 91, 82, 73, 65, 56, 47, 39, 30, 21, 13, 4}},
                                         TPercentTable{28, {100, 92, 85, 78, 71, 64, 57, 50, 42, 35, 28, 21, 14, 7, 0}},
                                         TPercentTable{
                                             33, {100, 93, 87, 81, 75, 69, 63, 57, 51, 45, 39, 33, 27, 21, 15, 9, 3}}),
                         [](const auto& row) { return RowName("P", row.param.period); });

struct TRatingCase {
    int percent;
    const char* rating;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as the type.
void PrintTo(const TRatingCase& c, std::ostream* os)
{
    *os << c.percent;
}

class RateAgreementTest : public testing::TestWithParam<TRatingCase> { };

TEST_P(RateAgreementTest, Bounds)
{
    EXPECT_EQ(RateAgreement(GetParam().percent), GetParam().rating);
}

// Neighbouring rows such as 15 and 16 or 70 and 71 pin the last percent of one rating and the
// first of the next. 0 and 100 have ratings of their own, so 1 and 99 already belong to other
// bands.
INSTANTIATE_TEST_SUITE_P(Bounds, RateAgreementTest,
                         testing::Values(TRatingCase{0, "Ziadna zhoda"}, TRatingCase{1, "Extremne mala zhoda"},
                                         TRatingCase{15, "Extremne mala zhoda"}, TRatingCase{16, "Pomerne nizka zhoda"},
                                         TRatingCase{30, "Pomerne nizka zhoda"}, TRatingCase{31, "Obcasna zhoda"},
                                         TRatingCase{45, "Obcasna zhoda"}, TRatingCase{46, "Priemerna zhoda"},
                                         TRatingCase{50, "Priemerna zhoda"}, TRatingCase{56, "Pomerne vyrovnana zhoda"},
                                         TRatingCase{70, "Pomerne vyrovnana zhoda"}, TRatingCase{71, "Optimalna zhoda"},
                                         TRatingCase{85, "Optimalna zhoda"}, TRatingCase{87, "Takmer uplna zhoda"},
                                         TRatingCase{99, "Takmer uplna zhoda"}, TRatingCase{100, "Uplna zhoda"}),
                         [](const auto& row) { return RowName("Percent", row.param.percent); });

TEST(AgreementTest, WorkedExample)
{
    // The first person is 906 days older, which makes the difference negative.
    const auto result = ComputeAgreement(DayDifference({12, 5, 1970}, {3, 11, 1972}));
    EXPECT_EQ(result.dayDifference, -906);
    // -906 is -39 * 23 - 9, -32 * 28 - 10 and -27 * 33 - 15. Each remainder is within half its
    // period, so the distances are the same numbers without the sign.
    const int remainders[] = {-9, -10, -15}, distances[] = {9, 10, 15}, percents[] = {21, 28, 9};
    const char* ratings[] = {"Pomerne nizka zhoda", "Pomerne nizka zhoda", "Extremne mala zhoda"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(result.cycles[i].period, CyclePeriods[i]);
        EXPECT_EQ(result.cycles[i].remainder, remainders[i]);
        EXPECT_EQ(result.cycles[i].distance, distances[i]);
        EXPECT_EQ(result.cycles[i].percent, percents[i]);
        EXPECT_EQ(result.cycles[i].rating, ratings[i]);
    }
    // (21 + 28 + 9) / 3 is 19.33, and the fraction is dropped.
    EXPECT_EQ(result.overallPercent, 19);
}

TEST(AgreementTest, SameDayIsFullAgreement)
{
    const auto result = ComputeAgreement(0);
    for (const auto& cycle : result.cycles) {
        EXPECT_EQ(cycle.remainder, 0);
        EXPECT_EQ(cycle.percent, 100);
        EXPECT_EQ(cycle.rating, "Uplna zhoda");
    }
    EXPECT_EQ(result.overallPercent, 100);
}

class FourteenDaysTest : public testing::TestWithParam<int> { };

// 14 is exactly half of the 28-day period, the greatest distance there, and must give 0 percent
// from either side.
TEST_P(FourteenDaysTest, EmotionalCycleHasNoAgreement)
{
    const auto cycle = ComputeAgreement(GetParam()).cycles[1];
    EXPECT_EQ(cycle.remainder, GetParam());
    EXPECT_EQ(cycle.percent, 0);
    EXPECT_EQ(cycle.rating, "Ziadna zhoda");
}

// GoogleTest allows no minus sign in a test name, so the sign is spelled out.
INSTANTIATE_TEST_SUITE_P(Signs, FourteenDaysTest, testing::Values(14, -14), [](const auto& row) {
    return row.param < 0 ? std::string("Minus14") : std::string("Plus14");
});

TEST(AgreementTest, FoldsJustAboveHalfThePeriod)
{
    // 12 is the first remainder past half of 23 and folds to 23 - 12 = 11, the last entry of that
    // period's table.
    const auto cycle = CycleAgreement(12, 23);
    EXPECT_EQ(cycle.distance, 11);
    EXPECT_EQ(cycle.percent, 4);
}

class SwapTest : public testing::TestWithParam<std::int64_t> { };

// The negated difference stands for the same two people entered the other way round.
TEST_P(SwapTest, SwappingThePersonsChangesOnlySigns)
{
    const auto forward = ComputeAgreement(GetParam());
    const auto backward = ComputeAgreement(-GetParam());
    EXPECT_EQ(backward.dayDifference, -forward.dayDifference);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(backward.cycles[i].remainder, -forward.cycles[i].remainder);
        EXPECT_EQ(backward.cycles[i].distance, forward.cycles[i].distance);
        EXPECT_EQ(backward.cycles[i].percent, forward.cycles[i].percent);
        EXPECT_EQ(backward.cycles[i].rating, forward.cycles[i].rating);
    }
    EXPECT_EQ(backward.overallPercent, forward.overallPercent);
}

// 0 covers the case where negation changes nothing, 14 the half period, and the last value needs
// more than 32 bits. All are non-negative, so RowName gives valid test names.
INSTANTIATE_TEST_SUITE_P(Differences, SwapTest, testing::Values(0, 1, 14, 906, 12345, 784385669857LL),
                         [](const auto& row) { return RowName("Days", row.param); });
