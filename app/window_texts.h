// The texts the window shows when the typed dates are rejected.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace kondiciogram {

inline constexpr std::string_view InvalidInputText = "Zadane vstupne udaje su chybne!";
inline constexpr std::string_view InvalidInputCaption = "Chyba";

} // namespace kondiciogram
