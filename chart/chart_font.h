// The embedded chart and window font.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace kondiciogram {

// Liberation Mono Bold (the metrics of Courier New), 12 px, not antialiased, fully hinted,
// so that the chart looks the same on every machine.
QFont ChartFont();

} // namespace kondiciogram
