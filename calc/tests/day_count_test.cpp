// Day counts to 1 December 2000 and the day difference between two births.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "day_count.h"

#include <gtest/gtest.h>

#include <string>

using namespace kondiciogram;

struct TCountCase {
    const char* name;
    TBirthDate birth;
    std::int64_t days;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TCountCase& c, std::ostream* os)
{
    *os << c.name;
}

class CountDaysTest : public testing::TestWithParam<TCountCase> { };

TEST_P(CountDaysTest, DaysToReferenceDate)
{
    EXPECT_EQ(CountDays(GetParam().birth), GetParam().days);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedValues, CountDaysTest,
    testing::Values(TCountCase{"Dec31_2000", {31, 12, 2000}, -30}, TCountCase{"Dec1_2000", {1, 12, 2000}, 0},
                    TCountCase{"Nov1_2000", {1, 11, 2000}, 30}, TCountCase{"Mar1_2000", {1, 3, 2000}, 275},
                    TCountCase{"Feb29_2000", {29, 2, 2000}, 276}, TCountCase{"Jan1_2000", {1, 1, 2000}, 335},
                    TCountCase{"Dec31_1999", {31, 12, 1999}, 336},
                    // After the reference date the count is exact: minus the days from 1.12.2000.
                    TCountCase{"Jan1_2001", {1, 1, 2001}, -31}, TCountCase{"Jul5_2003", {5, 7, 2003}, -946},
                    TCountCase{"Mar1_2004", {1, 3, 2004}, -1186}),
    [](const auto& row) { return std::string(row.param.name); });

struct TDifferenceCase {
    const char* name;
    TBirthDate first;
    TBirthDate second;
    std::int64_t difference;
};

void PrintTo(const TDifferenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class DayDifferenceTest : public testing::TestWithParam<TDifferenceCase> { };

TEST_P(DayDifferenceTest, SecondMinusFirstAndSwappedOnlyChangesSign)
{
    const auto& c = GetParam();
    EXPECT_EQ(DayDifference(c.first, c.second), c.difference);
    EXPECT_EQ(DayDifference(c.second, c.first), -c.difference);
}

INSTANTIATE_TEST_SUITE_P(Differences, DayDifferenceTest,
                         testing::Values(TDifferenceCase{"WorkedExample", {12, 5, 1970}, {3, 11, 1972}, -906},
                                         TDifferenceCase{"SameDay", {3, 11, 1972}, {3, 11, 1972}, 0},
                                         TDifferenceCase{"AcrossYear2000", {31, 12, 1999}, {1, 1, 2001}, -367},
                                         TDifferenceCase{"AcrossReferenceDate", {30, 11, 2000}, {2, 12, 2000}, -2},
                                         TDifferenceCase{"Feb28ToMar1_1900IsOneDay", {28, 2, 1900}, {1, 3, 1900}, -1},
                                         TDifferenceCase{"Across1March1900", {1, 1, 1899}, {1, 1, 1901}, -730},
                                         TDifferenceCase{"Feb28ToMar1_2000IsTwoDays", {28, 2, 2000}, {1, 3, 2000}, -2},
                                         TDifferenceCase{"Across2100", {28, 2, 2100}, {1, 3, 2100}, -1},
                                         TDifferenceCase{"FourHundredYears", {1, 1, 1900}, {1, 1, 2300}, -146097},
                                         TDifferenceCase{"BeyondStdChrono", {1, 1, 32000}, {1, 1, 40000}, -2921940}),
                         [](const auto& row) { return std::string(row.param.name); });

// The reference counts on its own, one day at a time from 1 December 2000, with the Gregorian month
// lengths written out: every date from 1880 to 2399 must get the count of the walk.
TEST(DayCountTest, MatchesADayByDayWalkOverTheWholeRange)
{
    constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const auto daysIn = [&](int month, int year) {
        const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        return monthDays[month - 1] + (month == 2 && leap ? 1 : 0);
    };
    // Backwards: each step one day earlier, one day more to count.
    TBirthDate d{1, 12, 2000};
    for (std::int64_t count = 0; d.year >= 1880; ++count) {
        ASSERT_EQ(CountDays(d), count) << d.day << '.' << d.month << '.' << d.year;
        if (--d.day == 0) {
            if (--d.month == 0) {
                d.month = 12;
                --d.year;
            }
            d.day = daysIn(d.month, d.year);
        }
    }
    // Forwards past the reference date: negative counts.
    d = TBirthDate{1, 12, 2000};
    for (std::int64_t count = 0; d.year < 2400; --count) {
        ASSERT_EQ(CountDays(d), count) << d.day << '.' << d.month << '.' << d.year;
        if (++d.day > daysIn(d.month, d.year)) {
            d.day = 1;
            if (++d.month > 12) {
                d.month = 1;
                ++d.year;
            }
        }
    }
}

TEST(DayCountTest, LargestYearDoesNotOverflow)
{
    const TBirthDate last{31, 12, 2147483647};
    const std::int64_t years = 2147483647LL - 2000;
    EXPECT_LT(CountDays(last), -years * 365);
    EXPECT_GT(CountDays(last), -years * 366);
}
