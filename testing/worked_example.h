// The worked example that tests and benchmarks start from: the two persons' field texts and the record they make.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "input_record.h"

namespace kondiciogram::test {

// 12.5.1970 Jan Novak without a maiden name, 3.11.1972 Eva Novakova born Kovacova: 906 days apart, overall
// agreement 19 %.
inline TFieldTexts WorkedExampleFields()
{
    return {"12", "5", "1970", "Jan Novak", "", "3", "11", "1972", "Eva Novakova", "Kovacova"};
}

// The input record of those fields.
inline constexpr std::string_view WorkedExampleRecord =
    "12.5.1970# Jan Novak(sl.) #\r\n|3.11.1972# Eva Novakova(sl.Kovacova) #";

} // namespace kondiciogram::test
