// The text record that joins both persons' fields and the reading of the two birth dates back out of it.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "birth_date.h"

namespace kondiciogram {

struct TParsedDates {
    TBirthDate first;
    TBirthDate second;
};

// The ten field texts of the window, as UTF-8.
struct TFieldTexts {
    std::string firstDay, firstMonth, firstYear, firstName, firstMaiden;
    std::string secondDay, secondMonth, secondYear, secondName, secondMaiden;
};

class TInputRecord {
public:
    // Returned by ReadChar past the write length: neither a digit nor the line bar.
    static constexpr int EndOfRecord = -1;

    void Reset();
    void AppendText(std::string_view text);
    // Appends the fixed bytes that end the first person's line and remembers where the
    // second line starts, so that a bar typed into a name cannot move the second date.
    void AppendLineBreak();

    int ReadChar();
    // nullopt when the digit run does not fit into 32 bits.
    std::optional<std::int32_t> ReadNumber();
    // nullopt when a date is out of range or does not exist; shows nothing.
    std::optional<TParsedDates> ParseRecord();

    // The bytes written since the last reset.
    std::string_view Text() const { return std::string_view(Bytes).substr(0, static_cast<std::size_t>(WriteLength)); }
    std::int64_t ReadPosition() const { return ReadAt; }

private:
    std::string Bytes;
    std::int64_t WriteLength = 0;
    std::int64_t ReadAt = 0;
    std::int64_t SecondLineStart = -1;
};

// Reset, then the appends of both persons' lines in their fixed order.
void BuildInputRecord(TInputRecord& record, const TFieldTexts& fields);

} // namespace kondiciogram
