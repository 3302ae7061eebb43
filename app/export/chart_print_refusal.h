// The print system's answer to the job Qt has just sent, which Qt itself does not pass on.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace kondiciogram {

// The print system's reason for refusing the job Qt has just sent on this thread; none when it took the job
// or when the program does not read its answer.
std::optional<QString> PrintJobRefusal();

} // namespace kondiciogram
