// Printing the chart on the system's default printer, without a dialog.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

#include "draw_chart.h"

class QPrinter;

namespace kondiciogram {

struct TPrintResult {
    bool ok = false;
    QString error; // For the user: which printer failed and why. Empty when ok.
};

// The chart's distance from the printable area's edges, in the device pixels of a printer at Qt's high resolution
// (QPrinter::HighResolution, at which the program prints), where a page is laid out in lengths rather than pixels.
inline constexpr int PrintMargin = 150;
inline constexpr int PrintResolution = 1200; // dots per inch

// Where the chart goes on a portrait page whose printable area is pageWidth x pageHeight device pixels:
// the upper half between 150-pixel margins, left 150, top 150, right W - 150, bottom H div 2 - 150.
QRect ChartPrintRect(int pageWidth, int pageHeight);

// Prints the chart stretched into ChartPrintRect on the default printer, with the printer's default page size, in
// colour: drawn at the printer's own resolution, its texts as text and its lines as lines, in the chart's layout
// stretched as the 640 x 480 picture would be. Fails, printing nothing, when no default printer is set up.
TPrintResult PrintChart(const TResultChart& chart);

// The same on a printer the caller has chosen and set up; the orientation is made portrait here.
TPrintResult PrintChart(const TResultChart& chart, QPrinter& printer);

} // namespace kondiciogram
