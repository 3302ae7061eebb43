// The input record: its bytes, the reading of the dates and the checks that reject them.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "input_record.h"

#include <gtest/gtest.h>

#include <string>

#include "worked_example.h"

using namespace kondiciogram;

namespace {

// Builds records from field texts and reads the two birth dates back, checking the exact bytes,
// the reading position and which dates are refused. Most cases start from the worked example and
// change only the fields under test, so a failure points to those fields. Building must come
// before parsing, because it also notes where the second line starts. Cases that look at the bytes
// or at single reads keep a record of their own, the others go through this helper.
std::optional<TParsedDates> Parse(const TFieldTexts& fields)
{
    TInputRecord record;
    BuildInputRecord(record, fields);
    return record.ParseRecord();
}

// Replaces the six date fields and leaves the worked example's names in place. The order is day,
// month, year of the first person, then of the second.
TFieldTexts WithDates(std::string d1, std::string m1, std::string y1, std::string d2, std::string m2, std::string y2)
{
    TFieldTexts f = test::WorkedExampleFields();
    f.firstDay = std::move(d1);
    f.firstMonth = std::move(m1);
    f.firstYear = std::move(y1);
    f.secondDay = std::move(d2);
    f.secondMonth = std::move(m2);
    f.secondYear = std::move(y2);
    return f;
}

} // namespace

TEST(InputRecordTest, WorkedExampleBytes)
{
    TInputRecord record;
    BuildInputRecord(record, test::WorkedExampleFields());
    EXPECT_EQ(record.Text(), test::WorkedExampleRecord);
}

TEST(InputRecordTest, FixedPiecesAddTwentyFiveBytes)
{
    TInputRecord record;
    TFieldTexts f{"1", "2", "1990", "", "", "3", "4", "1991", "", ""};
    BuildInputRecord(record, f);
    EXPECT_EQ(record.Text(), "1.2.1990# (sl.) #\r\n|3.4.1991# (sl.) #");
    // The 25 bytes are four full stops, twice "# ", twice "(sl.", two closing brackets, the line
    // break's four bytes, the bar and the final " #". The 12 are the digits of the two dates.
    EXPECT_EQ(record.Text().size(), 25u + 12u);
}

TEST(InputRecordTest, DateTextsKeepOnlyDigitsAndFullStops)
{
    TInputRecord record;
    // Every character other than a digit or a full stop is dropped, so "-2" becomes 2 rather than
    // a negative month and "19 90" becomes 1990.
    TFieldTexts f{" 1a", "-2", "19 90", "x", "", "3", "4", "1991", "y", ""};
    BuildInputRecord(record, f);
    EXPECT_EQ(record.Text().substr(0, 9), "1.2.1990#");
}

TEST(InputRecordTest, NamesAreKeptAsUtf8)
{
    TFieldTexts f = test::WorkedExampleFields();
    f.firstName = "Ľubomír Šťastný";
    f.secondMaiden = "Ďurčová";
    TInputRecord record;
    BuildInputRecord(record, f);
    EXPECT_NE(record.Text().find("# Ľubomír Šťastný(sl.)"), std::string_view::npos);
    EXPECT_NE(record.Text().find("(sl.Ďurčová) #"), std::string_view::npos);
    // The start of the second line is counted in bytes, so letters of more than one byte in the
    // first name do not shift the second date.
    ASSERT_TRUE(record.ParseRecord());
}

TEST(InputRecordTest, ParsesTheWorkedExample)
{
    const auto dates = Parse(test::WorkedExampleFields());
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->first, (TBirthDate{12, 5, 1970}));
    EXPECT_EQ(dates->second, (TBirthDate{3, 11, 1972}));
}

TEST(InputRecordTest, LeadingZerosAreOrdinaryDigits)
{
    // Zeros in front neither change the value nor count towards a length limit: "01990" is read as
    // 1990.
    const auto dates = Parse(WithDates("05", "01", "01990", "007", "12", "2000"));
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->first, (TBirthDate{5, 1, 1990}));
    EXPECT_EQ(dates->second, (TBirthDate{7, 12, 2000}));
}

TEST(InputRecordTest, ResetReusesTheRecordWithoutTraces)
{
    TInputRecord record;
    TFieldTexts longer = test::WorkedExampleFields();
    // Makes the first record much longer than the second. Its tail stays in the buffer after the
    // reset, and only the write length keeps it out of Text() and out of the reading.
    longer.secondName = std::string(500, 'z');
    BuildInputRecord(record, longer);
    BuildInputRecord(record, test::WorkedExampleFields());
    EXPECT_EQ(record.Text(), test::WorkedExampleRecord);
    EXPECT_EQ(record.ParseRecord()->second, (TBirthDate{3, 11, 1972}));
}

TEST(InputRecordTest, ReadNumberStopsBeforeTheFirstNonDigit)
{
    TInputRecord record;
    record.AppendText("42x");
    // ReadNumber has to read the x to know that the digits are over and then steps back, so the
    // position is 2 and the x is still there for the next read.
    EXPECT_EQ(record.ReadNumber(), 42);
    EXPECT_EQ(record.ReadPosition(), 2);
    EXPECT_EQ(record.ReadNumber(), 0); // not a digit: 0, position unchanged
    EXPECT_EQ(record.ReadPosition(), 2);
    EXPECT_EQ(record.ReadChar(), 'x');
    EXPECT_EQ(record.ReadChar(), TInputRecord::EndOfRecord);
}

// A value of nullopt means that the number must be refused.
struct TNumberCase {
    const char* name;
    const char* text;
    std::optional<std::int32_t> value;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TNumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadNumberTest : public testing::TestWithParam<TNumberCase> { };

TEST_P(ReadNumberTest, FitsOrIsRejected)
{
    TInputRecord record;
    record.AppendText(GetParam().text);
    // Gives the digit run a known end, so that the test can see where the reading stopped.
    record.AppendText(".");
    EXPECT_EQ(record.ReadNumber(), GetParam().value);
    // Holds for refused numbers too. If reading stopped at the digit that overflows, the rest of
    // the run would be taken for the next part of the date.
    EXPECT_EQ(record.ReadChar(), '.') << "the whole digit run is consumed";
}

// For the last digit of 2147483647 the limit is (max - 7) / 10 = 214748364, which the value so far
// just meets; with an 8 the limit is 214748363 and the number is refused. 4294969276 would wrap to
// 1980 in 32 bits, a believable year.
INSTANTIATE_TEST_SUITE_P(Overflow, ReadNumberTest,
                         testing::Values(TNumberCase{"Max", "2147483647", 2147483647},
                                         TNumberCase{"MaxPlusOne", "2147483648", std::nullopt},
                                         TNumberCase{"WrapsToSmallIn32Bits", "4294969276", std::nullopt},
                                         TNumberCase{"TwentyDigits", "99999999999999999999", std::nullopt},
                                         TNumberCase{"LeadingZerosDoNotOverflow", "0000000000000000001990", 1990}),
                         [](const auto& row) { return std::string(row.param.name); });

struct TRejectCase {
    const char* name;
    TFieldTexts fields;
};

void PrintTo(const TRejectCase& c, std::ostream* os)
{
    *os << c.name;
}

class RejectTest : public testing::TestWithParam<TRejectCase> { };

// The parser gives no reason for a refusal, so each row has to isolate its own cause.
TEST_P(RejectTest, ParseFails)
{
    EXPECT_FALSE(Parse(GetParam().fields));
}

// Apart from AllEmpty, one person is always valid, so the refusal comes from the named part. Empty
// fields are read as 0, which is no day and no accepted year. The two overflow rows would wrap to
// year 1980 and day 3, both acceptable, so they pass only if overflow itself is detected.
INSTANTIATE_TEST_SUITE_P(
    Rejected, RejectTest,
    testing::Values(TRejectCase{"FirstDayZero", WithDates("0", "5", "1970", "3", "11", "1972")},
                    TRejectCase{"SecondDayZero", WithDates("12", "5", "1970", "0", "11", "1972")},
                    TRejectCase{"FirstDay32", WithDates("32", "5", "1970", "3", "11", "1972")},
                    TRejectCase{"FirstMonthZero", WithDates("12", "0", "1970", "3", "11", "1972")},
                    TRejectCase{"SecondMonth13", WithDates("12", "5", "1970", "3", "13", "1972")},
                    TRejectCase{"FirstYear1879", WithDates("12", "5", "1879", "3", "11", "1972")},
                    TRejectCase{"SecondYear1879", WithDates("12", "5", "1970", "3", "11", "1879")},
                    TRejectCase{"EmptyDay", WithDates("", "5", "1970", "3", "11", "1972")},
                    TRejectCase{"EmptyYear", WithDates("12", "5", "1970", "3", "11", "")},
                    TRejectCase{"AllEmpty", WithDates("", "", "", "", "", "")},
                    TRejectCase{"February31", WithDates("31", "2", "1980", "3", "11", "1972")},
                    TRejectCase{"April31", WithDates("12", "5", "1970", "31", "4", "1990")},
                    TRejectCase{"February30InLeapYear", WithDates("30", "2", "2000", "3", "11", "1972")},
                    TRejectCase{"February29In1999", WithDates("12", "5", "1970", "29", "2", "1999")},
                    TRejectCase{"February29In1900", WithDates("29", "2", "1900", "3", "11", "1972")},
                    TRejectCase{"February29In2100", WithDates("12", "5", "1970", "29", "2", "2100")},
                    TRejectCase{"YearOverflowsIntoRange", WithDates("12", "5", "4294969276", "3", "11", "1972")},
                    TRejectCase{"DayOverflows", WithDates("12", "5", "1970", "4294967299", "11", "1972")}),
    [](const auto& row) { return std::string(row.param.name); });

struct TAcceptCase {
    const char* name;
    TBirthDate date;
};

void PrintTo(const TAcceptCase& c, std::ostream* os)
{
    *os << c.name;
}

class AcceptTest : public testing::TestWithParam<TAcceptCase> { };

// Each date is tried on both lines next to a valid partner, because the first is read from the
// start of the record and the second from the remembered position.
TEST_P(AcceptTest, ParsesInEitherPlace)
{
    const TBirthDate d = GetParam().date;
    const auto t = [](std::int32_t v) { return std::to_string(v); };
    const auto asFirst = Parse(WithDates(t(d.day), t(d.month), t(d.year), "3", "11", "1972"));
    const auto asSecond = Parse(WithDates("12", "5", "1970", t(d.day), t(d.month), t(d.year)));
    ASSERT_TRUE(asFirst);
    ASSERT_TRUE(asSecond);
    EXPECT_EQ(asFirst->first, d);
    EXPECT_EQ(asSecond->second, d);
}

// 1880 is the lowest accepted year and 2147483647 the highest that fits the field. The years from
// 2000000000 up lie far beyond 32767, where std::chrono's years stop.
INSTANTIATE_TEST_SUITE_P(Accepted, AcceptTest,
                         testing::Values(TAcceptCase{"Year1880", {1, 1, 1880}}, TAcceptCase{"Year9999", {31, 12, 9999}},
                                         TAcceptCase{"February29In2000", {29, 2, 2000}},
                                         TAcceptCase{"February29In1996", {29, 2, 1996}},
                                         TAcceptCase{"January31", {31, 1, 1950}},
                                         TAcceptCase{"YearBeyondStdChrono", {28, 2, 2000000000}},
                                         TAcceptCase{"LargestYear", {31, 12, 2147483647}}),
                         [](const auto& row) { return std::string(row.param.name); });

struct TBarCase {
    const char* name;
    std::string firstName;
    std::string firstMaiden;
};

void PrintTo(const TBarCase& c, std::ostream* os)
{
    *os << c.name;
}

class BarInFirstNamesTest : public testing::TestWithParam<TBarCase> { };

// What is typed into the first person's names must neither move the second date nor be altered in
// the record.
TEST_P(BarInFirstNamesTest, SecondDateStillComesFromItsFields)
{
    TFieldTexts f = test::WorkedExampleFields();
    f.firstName = GetParam().firstName;
    f.firstMaiden = GetParam().firstMaiden;
    TInputRecord record;
    BuildInputRecord(record, f);
    // Rebuilds the whole first line up to and including the bar that starts the second, with the
    // names exactly as typed.
    const std::string expectedLine = "12.5.1970# " + f.firstName + "(sl." + f.firstMaiden + ") #\r\n|";
    EXPECT_EQ(record.Text().substr(0, expectedLine.size()), expectedLine) << "the layout is kept";
    const auto dates = record.ParseRecord();
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->first, (TBirthDate{12, 5, 1970}));
    EXPECT_EQ(dates->second, (TBirthDate{3, 11, 1972}));
}

// Searching for the first bar would fail differently by row: "Jan|1.1.1990#" would quietly give
// 1.1.1990 as the second birth, and "|0.0.0" would have the whole record refused. The last row
// imitates the record's own separators without a bar.
INSTANTIATE_TEST_SUITE_P(Bars, BarInFirstNamesTest,
                         testing::Values(TBarCase{"BarInName", "Jan|Novak", ""},
                                         TBarCase{"BarThenValidDateInName", "Jan|1.1.1990#", ""},
                                         TBarCase{"BarThenInvalidDateInMaiden", "Jan Novak", "|0.0.0"},
                                         TBarCase{"OnlyBars", "||||", "|"},
                                         TBarCase{"HashesAndDigits", "#12.5.1970#", "(sl.) #"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(InputRecordTest, HundredThousandCharacterNames)
{
    TFieldTexts f = test::WorkedExampleFields();
    std::string longName;
    // Alternates a one-byte bar with a two-byte letter, so each name has 100000 characters but
    // 150000 bytes.
    for (int i = 0; i < 100000; ++i)
        longName += (i % 2 ? "ž" : "|");
    f.firstName = longName;
    f.firstMaiden = longName;
    f.secondName = longName;
    f.secondMaiden = longName;
    TInputRecord record;
    BuildInputRecord(record, f);
    // The size is in bytes: 25 fixed ones, four names of 150000 and the 14 digits of 12.5.1970 and
    // 3.11.1972, 600039 in all.
    EXPECT_EQ(record.Text().size(), 25u + 4u * longName.size() + 14u);
    const auto dates = record.ParseRecord();
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->second, (TBirthDate{3, 11, 1972}));
}
