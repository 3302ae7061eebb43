// libFuzzer target: arbitrary bytes as the ten field texts, through the record to the agreement.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace kondiciogram;

namespace {

// Pushes arbitrary bytes through Calculate and aborts on the first property that does not hold,
// which is how libFuzzer learns of a failing input. The bytes become ten field texts, and the
// outcome is compared with an oracle that works out the dates by itself. An accepted result is
// then checked for inner consistency and compared with a second run in which the persons are
// swapped. Rejected input ends the run early, after the oracle has had its say.
void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Independent of the parser: the leap rule and month lengths written out.
bool ExpectedReal(std::int64_t d, std::int64_t m, std::int64_t y)
{
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before it serves as an index into monthDays. No upper year is
    // needed, because FieldValue has already refused anything past 32 bits.
    if (m < 1 || m > 12 || d < 1 || y < 1880)
        return false;
    const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    // February's extra day is added here: 29.2.2000 passes with 28 + 1, 29.2.1900 fails against
    // 28.
    return d <= monthDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// The value a field stands for once the record keeps only its digits; nullopt past 32 bits.
std::optional<std::int64_t> FieldValue(const std::string& text)
{
    // A text without digits stays 0, as in ReadNumber, and ExpectedReal then refuses it as a day,
    // month or year.
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            continue;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value is at most INT32_MAX before the next multiplication
        // and cannot overflow 64 bits. Further digits could only make it larger, so returning
        // early loses nothing.
        if (value > INT32_MAX)
            return std::nullopt;
    }
    return value;
}

std::optional<TBirthDate> ExpectedDate(const std::string& d, const std::string& m, const std::string& y)
{
    const auto day = FieldValue(d), month = FieldValue(m), year = FieldValue(y);
    if (!day || !month || !year || !ExpectedReal(*day, *month, *year))
        return std::nullopt;
    return TBirthDate{static_cast<std::int32_t>(*day), static_cast<std::int32_t>(*month),
                      static_cast<std::int32_t>(*year)};
}

void CheckAgreement(const TAgreementResult& result)
{
    // One row per period in the order of CyclePeriods, indexed by distance; each row has period /
    // 2 + 1 entries.
    static const std::vector<std::vector<int>> tables{
        {100, 91, 82, 73, 65, 56, 47, 39, 30, 21, 13, 4},
        {100, 92, 85, 78, 71, 64, 57, 50, 42, 35, 28, 21, 14, 7, 0},
        {100, 93, 87, 81, 75, 69, 63, 57, 51, 45, 39, 33, 27, 21, 15, 9, 3}};
    int sum = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& c = result.cycles[i];
        Check(c.period == CyclePeriods[i], "period order");
        // Both ends are open because % truncates towards zero: -906 % 23 is -9, never -23 or 23.
        Check(c.remainder > -c.period && c.remainder < c.period, "remainder range");
        Check(c.remainder == 0 || (c.remainder < 0) == (result.dayDifference < 0), "remainder sign");
        // Must come before the table lookup below, which would otherwise index outside its row.
        Check(c.distance >= 0 && c.distance <= c.period / 2, "distance range");
        Check(c.percent == tables[i][static_cast<std::size_t>(c.distance)], "percent table");
        Check(std::find(RatingTexts.begin(), RatingTexts.end(), c.rating) != RatingTexts.end(), "rating table");
        Check(c.rating == RateAgreement(c.percent), "rating of percent");
        sum += c.percent;
    }
    // The division drops the fraction: 21 + 28 + 9 = 58 gives 19.
    Check(result.overallPercent == sum / 3, "overall percent");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> texts(10);
    std::size_t field = 0;
    for (std::size_t i = 0; i < size && field < texts.size(); ++i) {
        // A zero byte ends a field. Input that stops early leaves the remaining fields empty, and
        // bytes after the tenth zero byte are ignored.
        if (data[i] == 0)
            ++field;
        else
            texts[field] += static_cast<char>(data[i]);
    }
    const TFieldTexts fields{texts[0], texts[1], texts[2], texts[3], texts[4],
                             texts[5], texts[6], texts[7], texts[8], texts[9]};
    const TFieldTexts swapped{texts[5], texts[6], texts[7], texts[8], texts[9],
                              texts[0], texts[1], texts[2], texts[3], texts[4]};

    TInputRecord record;
    const auto calculation = Calculate(record, fields);

    // Full stops typed into date fields move the pieces of a date; the oracle covers the rest.
    bool datesHaveStops = false;
    // Only the six date fields count. A day "1.2" with month "3" and year "1990" is recorded as
    // 1.2.3.1990 and read as day 1, month 2, year 3, while the oracle would see day 12.
    for (std::size_t i : {0, 1, 2, 5, 6, 7})
        datesHaveStops = datesHaveStops || texts[i].find('.') != std::string::npos;
    if (!datesHaveStops) {
        const auto first = ExpectedDate(texts[0], texts[1], texts[2]);
        const auto second = ExpectedDate(texts[5], texts[6], texts[7]);
        // Equality works in both directions: a real date that is refused fails here just like an
        // unreal one that is accepted.
        Check(calculation.has_value() == (first && second), "calculation succeeds exactly for real dates in range");
        if (calculation) {
            Check(calculation->first.birth == *first && calculation->second.birth == *second, "dates read back");
        }
    }
    if (!calculation)
        return 0;
    Check(IsRealDate(calculation->first.birth) && IsRealDate(calculation->second.birth), "accepted dates are real");
    Check(calculation->first.name == texts[3] && calculation->first.maiden == texts[4]
              && calculation->second.name == texts[8] && calculation->second.maiden == texts[9],
          "names as typed");
    const TAgreementResult& result = calculation->agreement;
    Check(result.dayDifference == calculation->second.dayCount - calculation->first.dayCount, "difference of counts");
    CheckAgreement(result);

    TInputRecord swappedRecord;
    const auto swappedCalculation = Calculate(swappedRecord, swapped);
    // Acceptance must not depend on which line a date stands in, so the swapped run has to succeed
    // too; the check also guards the dereference below.
    Check(swappedCalculation && swappedCalculation->first.birth == calculation->second.birth
              && swappedCalculation->second.birth == calculation->first.birth,
          "swapped persons read back");
    const TAgreementResult& back = swappedCalculation->agreement;
    Check(back.dayDifference == -result.dayDifference, "swap: difference sign");
    for (std::size_t i = 0; i < 3; ++i) {
        Check(back.cycles[i].remainder == -result.cycles[i].remainder, "swap: remainder sign");
        Check(back.cycles[i].distance == result.cycles[i].distance, "swap: distance");
        Check(back.cycles[i].percent == result.cycles[i].percent, "swap: percent");
        Check(back.cycles[i].rating == result.cycles[i].rating, "swap: rating");
    }
    Check(back.overallPercent == result.overallPercent, "swap: overall");
    return 0;
}
