// The command line's answer on POSIX systems, which always goes to the standard streams.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line_output.h"

namespace kondiciogram {

// The streams are whatever the caller gave, a terminal, a file or nothing at all; a write that fails is
// reported as the failure it is.
std::optional<bool> ShowWithoutStream(std::FILE*, const QString&)
{
    return std::nullopt;
}

} // namespace kondiciogram
