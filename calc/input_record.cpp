// Building the input record from the field texts and reading the birth dates back with their checks.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "input_record.h"

#include <limits>

namespace kondiciogram {

void TInputRecord::Reset()
{
    WriteLength = 0;
    ReadAt = 0;
    SecondLineStart = -1;
}

void TInputRecord::AppendText(std::string_view text)
{
    // The bytes past the write length are stale from an earlier calculation; overwrite them
    // in place and grow only when the record gets longer than it ever was.
    const auto end = static_cast<std::size_t>(WriteLength) + text.size();
    if (Bytes.size() < end)
        Bytes.resize(end);
    Bytes.replace(static_cast<std::size_t>(WriteLength), text.size(), text);
    WriteLength = static_cast<std::int64_t>(end);
}

void TInputRecord::AppendLineBreak()
{
    AppendText(" #\r\n");
    SecondLineStart = WriteLength;
    AppendText("|");
}

int TInputRecord::ReadChar()
{
    const std::int64_t position = ReadAt++;
    if (position < 0 || position >= WriteLength)
        return EndOfRecord;
    return static_cast<unsigned char>(Bytes[static_cast<std::size_t>(position)]);
}

std::optional<std::int32_t> TInputRecord::ReadNumber()
{
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    std::int32_t value = 0;
    bool overflow = false;
    int c = ReadChar();
    while (c >= '0' && c <= '9') {
        const int digit = c - '0';
        // Keep consuming the whole run, so that the position is right even for a rejected number.
        if (value > (max - digit) / 10)
            overflow = true;
        else
            value = value * 10 + digit;
        c = ReadChar();
    }
    --ReadAt;
    if (overflow)
        return std::nullopt;
    return value;
}

namespace {

std::optional<TBirthDate> ReadDate(TInputRecord& record)
{
    TBirthDate date;
    const auto day = record.ReadNumber();
    record.ReadChar();
    const auto month = record.ReadNumber();
    record.ReadChar();
    const auto year = record.ReadNumber();
    if (!day || !month || !year)
        return std::nullopt;
    date.day = *day;
    date.month = *month;
    date.year = *year;
    return date;
}

} // namespace

std::optional<TParsedDates> TInputRecord::ParseRecord()
{
    ReadAt = 0;
    const auto first = ReadDate(*this);

    // The second line starts at the bar this record wrote itself, not at the first bar in the
    // text: a bar typed into the first person's names is only a character of a name.
    if (SecondLineStart >= 0) {
        ReadAt = SecondLineStart;
        ReadChar();
    } else {
        int c;
        do
            c = ReadChar();
        while (c != '|' && c != EndOfRecord);
        if (c == EndOfRecord)
            return std::nullopt;
    }
    const auto second = ReadDate(*this);
    if (!first || !second || !IsAcceptedDate(*second) || !IsAcceptedDate(*first))
        return std::nullopt;
    return TParsedDates{*first, *second};
}

namespace {

std::string DateText(const std::string& day, const std::string& month, const std::string& year)
{
    std::string joined = day + "." + month + "." + year;
    std::erase_if(joined, [](char c) { return !((c >= '0' && c <= '9') || c == '.'); });
    return joined;
}

void AppendPerson(TInputRecord& record, const std::string& date, const std::string& name, const std::string& maiden)
{
    record.AppendText(date);
    record.AppendText("# ");
    record.AppendText(name);
    record.AppendText("(sl.");
    record.AppendText(maiden);
    record.AppendText(")");
}

} // namespace

void BuildInputRecord(TInputRecord& record, const TFieldTexts& fields)
{
    record.Reset();
    AppendPerson(record, DateText(fields.firstDay, fields.firstMonth, fields.firstYear), fields.firstName,
                 fields.firstMaiden);
    record.AppendLineBreak();
    AppendPerson(record, DateText(fields.secondDay, fields.secondMonth, fields.secondYear), fields.secondName,
                 fields.secondMaiden);
    record.AppendText(" #");
}

} // namespace kondiciogram
