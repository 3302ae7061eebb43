// One row of a data-driven Qt test as one call, so that a table keeps one row a line.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTest>

namespace kondiciogram::test {

// QTest::newRow(name) << values...; the code style breaks a chain of streamed texts after each of them, a call it
// does not.
template <typename... Values>
void AddRow(const char* name, const Values&... values)
{
    (QTest::newRow(name) << ... << values);
}

} // namespace kondiciogram::test
