// The whole calculation from the ten field texts: the input record, both birth dates, their day counts
// and the agreement of the three cycles.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "agreement.h"
#include "birth_date.h"
#include "input_record.h"

namespace kondiciogram {

struct TCalculatedPerson {
    std::string name;          // as typed, UTF-8
    std::string maiden;        // as typed, may be empty
    TBirthDate birth;          // as read back from the record
    std::int64_t dayCount = 0; // CountDays(birth)
};

struct TCalculation {
    TCalculatedPerson first, second;
    TAgreementResult agreement; // its day difference is second.dayCount - first.dayCount
};

// Builds `record` afresh from the fields and reads both dates back; nullopt when either date is rejected,
// and then nothing else is computed.
std::optional<TCalculation> Calculate(TInputRecord& record, const TFieldTexts& fields);

} // namespace kondiciogram
