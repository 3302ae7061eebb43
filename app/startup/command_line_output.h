// Where the command line's answer goes when the program has no standard stream to write it to.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdio>
#include <optional>

namespace kondiciogram {

// Shows `text`, meant for `stream` (stdout or stderr), some other way when the program has no such stream, and
// says whether it was shown; nothing when the stream is there and the text is to be written to it.
std::optional<bool> ShowWithoutStream(std::FILE* stream, const QString& text);

} // namespace kondiciogram
