// Drawing one calculation's result onto ChartImage, or onto any other surface that shows the chart.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include <QColor>
#include <QTime>

#include "calculation.h"
#include "chart_geometry.h"
#include "chart_surface.h"
#include "result_text.h"

namespace kondiciogram {

// One result as the chart shows it: everything that is needed to draw it again, at another density.
struct TResultChart {
    TCalculation calculation;
    QTime processed;
};

// Draws a finished calculation, processed at `processed`, onto the surface, which must hold a fresh copy of the
// background; it computes nothing itself.
void DrawResultChart(TChartSurface& chartImage, const TCalculation& calculation, const QTime& processed);

// The row of phase t: round-half-to-even(baseRow - sin(t * 2 pi / period) * 9 * 5).
int CurveRow(int baseRow, int t, int period);

// One polyline of 36 points around baseRow, origin x 31, 15 px per day, 5 px per unit.
void DrawCurve(TChartSurface& chartImage, int baseRow, int start, int period, const QColor& color);

} // namespace kondiciogram
