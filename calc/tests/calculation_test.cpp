// The one road from the ten field texts to the whole calculation.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation.h"

#include <gtest/gtest.h>

#include "worked_example.h"

using namespace kondiciogram;

// Takes field texts through Calculate and checks both what is left in the record and what comes
// out: the persons, their dates and the agreement. The record belongs to the caller and can serve
// several calculations in a row, also after a rejected one.
TEST(CalculationTest, WorkedExample)
{
    TInputRecord record;
    const auto calculation = Calculate(record, test::WorkedExampleFields());
    ASSERT_TRUE(calculation);
    EXPECT_EQ(record.Text(), test::WorkedExampleRecord);
    EXPECT_EQ(calculation->first.name, "Jan Novak");
    EXPECT_EQ(calculation->first.maiden, "");
    EXPECT_EQ(calculation->first.birth, (TBirthDate{12, 5, 1970}));
    EXPECT_EQ(calculation->second.name, "Eva Novakova");
    EXPECT_EQ(calculation->second.maiden, "Kovacova");
    EXPECT_EQ(calculation->second.birth, (TBirthDate{3, 11, 1972}));
    // dayCount runs back from 1 December 2000, so the earlier birth has the larger count. The
    // agreement takes second minus first, hence the opposite sign below.
    EXPECT_EQ(calculation->first.dayCount - calculation->second.dayCount, 906);
    EXPECT_EQ(calculation->agreement.dayDifference, -906);
    EXPECT_EQ(calculation->agreement.cycles[0].percent, 21);
    EXPECT_EQ(calculation->agreement.cycles[1].percent, 28);
    EXPECT_EQ(calculation->agreement.cycles[2].percent, 9);
    EXPECT_EQ(calculation->agreement.overallPercent, 19);
}

// The dates come from the record, not from the field texts: leading zeros and stray characters are gone.
TEST(CalculationTest, DatesAreTheOnesReadBack)
{
    TFieldTexts fields = test::WorkedExampleFields();
    fields.firstDay = "012";
    // The x is dropped when the record is built, which leaves 1972.
    fields.secondYear = "19x72";
    TInputRecord record;
    const auto calculation = Calculate(record, fields);
    ASSERT_TRUE(calculation);
    EXPECT_EQ(calculation->first.birth, (TBirthDate{12, 5, 1970}));
    EXPECT_EQ(calculation->second.birth, (TBirthDate{3, 11, 1972}));
}

TEST(CalculationTest, RejectedDateGivesNoResultAndTheNextCalculationStartsAfresh)
{
    TFieldTexts fields = test::WorkedExampleFields();
    fields.secondMonth = "13";
    TInputRecord record;
    // The record now holds the text of the rejected input; the next call reuses it on purpose and
    // must not be affected.
    EXPECT_FALSE(Calculate(record, fields));
    const auto next = Calculate(record, test::WorkedExampleFields());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->agreement.overallPercent, 19);
}
