// The result chart: header texts, overall percent and the three panels with their curves and rating lines.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw_chart.h"

#include <cmath>
#include <numbers>

#include "chart_canvas.h"
#include "chart_font.h"

namespace kondiciogram {

namespace {

// Independent of the floating-point rounding mode in force.
double RoundHalfToEven(double value)
{
    // Works for negative values too, because floor goes down rather than towards zero: the
    // fraction lies from 0 up to but not including 1.
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction > 0.5)
        return lower + 1.0;
    if (fraction < 0.5)
        return lower;
    // An exact half goes to the even neighbour: 124.5 gives 124, 125.5 gives 126.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

} // namespace

int CurveRow(int baseRow, int t, int period)
{
    const double phase = static_cast<double>(t) * 2.0 * std::numbers::pi / period;
    // Rows grow downwards, so the sine is subtracted to make a good day rise. With period 28, t =
    // 7 is the sine's peak and lands 45 rows above baseRow.
    return static_cast<int>(RoundHalfToEven(baseRow - std::sin(phase) * ScaleUnits * CurveAmplitude));
}

void DrawCurve(TChartSurface& chartImage, int baseRow, int start, int period, const QColor& color)
{
    if (period <= 0)
        return;
    chartImage.SetPenColour(color);
    // The pen starts one day before `start`, at the origin, so phase `start` falls on the tick of
    // day 1, x 46. With start 1 the curve therefore leaves the origin on baseRow itself.
    chartImage.MoveTo(CurveOriginX, CurveRow(baseRow, start - 1, period));
    for (int i = 0; i < CurveSegments; ++i)
        chartImage.LineTo(CurveOriginX + (i + 1) * CurveStep, CurveRow(baseRow, start + i, period));
}

void DrawResultChart(TChartSurface& chartImage, const TCalculation& calculation, const QTime& processed)
{
    const TCalculatedPerson& first = calculation.first;
    const TCalculatedPerson& second = calculation.second;
    // The font comes before the texts because the second person's lines are placed by their
    // measured widths.
    chartImage.SetFont(ChartFont());
    chartImage.SetFontColour(QColor(ToQRgb(NameColour)));

    chartImage.TextOut(FirstNameAt.x, FirstNameAt.y, NameLine(first));
    chartImage.TextOut(FirstBirthAt.x, FirstBirthAt.y, BirthLine(first.birth));

    const QString secondName = NameLine(second);
    // Right-aligned: the left edge is found by taking the text's width from the common end.
    chartImage.TextOut(SecondLinesEnd - chartImage.TextWidth(secondName), FirstNameAt.y, secondName);
    const QString secondBirth = BirthLine(second.birth);
    chartImage.TextOut(SecondLinesEnd - chartImage.TextWidth(secondBirth), FirstBirthAt.y, secondBirth);

    chartImage.SetFontColour(QColor(ToQRgb(TimeColour)));
    chartImage.TextOut(TimeAt.x, TimeAt.y, FormatProcessingTime(processed));

    const TAgreementResult& result = calculation.agreement;
    chartImage.SetFontColour(QColor(ToQRgb(OverallColour)));
    chartImage.TextOut(OverallAt.x, OverallAt.y, PercentText(result.overallPercent));

    // One index p picks the cycle, its colours, its base row and its rating position, so these
    // arrays must keep the same order of cycles.
    for (std::size_t p = 0; p < result.cycles.size(); ++p) {
        const TCycleAgreement& cycle = result.cycles[p];
        const TCycleColours& colours = CycleColours[p];
        const int baseRow = CurveBaseRows[p];
        // The second person's curve first, so that the first person's lies over it where they meet.
        DrawCurve(chartImage, baseRow, cycle.remainder + 1, cycle.period, QColor(ToQRgb(colours.secondCurve)));
        // Phase 1 opens the first person's curve, while the second's is shifted by the remainder.
        // With remainder 0 both curves coincide and this one covers the other.
        DrawCurve(chartImage, baseRow, 1, cycle.period, QColor(ToQRgb(colours.firstCurve)));
        chartImage.SetFontColour(QColor(ToQRgb(colours.firstCurve)));
        const TCycleText text = CycleText(cycle);
        chartImage.TextOut(RatingAt[p].x, RatingAt[p].y, text.rating + QStringLiteral(" -   ") + text.percent);
    }
}

} // namespace kondiciogram
