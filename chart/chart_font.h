// The embedded chart and window font.
#pragma once

#include <QFont>

namespace kondiciogram {

// Liberation Mono Bold (the metrics of Courier New), 12 px, not antialiased, fully hinted,
// so that the chart looks the same on every machine.
QFont ChartFont();

} // namespace kondiciogram
