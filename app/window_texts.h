// The texts the window shows when the typed dates are rejected.
#pragma once

#include <string_view>

namespace kondiciogram {

inline constexpr std::string_view InvalidInputText = "Zadane vstupne udaje su chybne!";
inline constexpr std::string_view InvalidInputCaption = "Chyba";

} // namespace kondiciogram
