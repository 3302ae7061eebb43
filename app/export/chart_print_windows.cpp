// The printed chart on Windows, whose spooler's answer the program does not read.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_print_refusal.h"

namespace kondiciogram {

// Qt's Windows print engine hands the job to the spooler itself; no later answer of the spooler is read.
std::optional<QString> PrintJobRefusal()
{
    return std::nullopt;
}

} // namespace kondiciogram
