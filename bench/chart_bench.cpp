// Cost of drawing the worked example's chart, against the same canvas calls made with every value worked out
// beforehand.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "background.h"
#include "calculation.h"
#include "chart_canvas.h"
#include "chart_font.h"
#include "draw_chart.h"
#include "qt_benchmark_main.h"
#include "worked_example.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <array>
#include <vector>

using namespace kondiciogram;

namespace {

// Both drawings print this same time, so a difference between their pictures can't come from the
// clock.
const QTime FixedTime(14, 5, 9);

TCalculation WorkedExample()
{
    TInputRecord record;
    // The result is dereferenced unchecked, so the worked example's fields must stay ones that
    // Calculate accepts.
    return *Calculate(record, test::WorkedExampleFields());
}

struct TText {
    QRgb color;
    int x, y;
    QString text;
};

struct TPolyline {
    QRgb color;
    // One point more than there are segments, since each segment joins two neighbouring points.
    std::array<QPoint, CurveSegments + 1> points;
};

// One step of the chart, in the order the drawing makes them.
struct TStep {
    std::vector<TText> texts;
    std::vector<TPolyline> lines;
};

// Everything the chart shows, worked out once: the floor draws only this.
struct TFloorChart {
    QFont font;
    std::vector<TStep> steps;
};

// Point k lies k steps right of the origin and takes the curve's value at start - 1 + k. With
// start 1 the points take 0, 1, 2 and so on; with start 6 they take 5, 6, 7.
TPolyline Curve(int baseRow, int start, int period, QRgb color)
{
    TPolyline line{color, {}};
    line.points[0] = QPoint(CurveOriginX, CurveRow(baseRow, start - 1, period));
    for (int i = 0; i < CurveSegments; ++i)
        line.points[i + 1] = QPoint(CurveOriginX + (i + 1) * CurveStep, CurveRow(baseRow, start + i, period));
    return line;
}

TFloorChart PrepareFloor(const TCalculation& calculation)
{
    // Draws nothing: it only measures the second person's lines, and needs the chart's font first,
    // or the widths would belong to another font.
    TChartCanvas measure;
    measure.SetFont(ChartFont());
    const QRgb text = ToQRgb(NameColour);
    const QString secondName = NameLine(calculation.second);
    const QString secondBirth = BirthLine(calculation.second.birth);
    const TAgreementResult& result = calculation.agreement;

    TFloorChart floor{ChartFont(), {}};
    // The heading step has texts and no lines. The second person's two lines are right-aligned:
    // each starts its own width left of SecondLinesEnd, so a text 120 wide starts 120 before it.
    floor.steps.push_back({{
                               {text, FirstNameAt.x, FirstNameAt.y, NameLine(calculation.first)},
                               {text, FirstBirthAt.x, FirstBirthAt.y, BirthLine(calculation.first.birth)},
                               {text, SecondLinesEnd - measure.TextWidth(secondName), FirstNameAt.y, secondName},
                               {text, SecondLinesEnd - measure.TextWidth(secondBirth), FirstBirthAt.y, secondBirth},
                               {ToQRgb(TimeColour), TimeAt.x, TimeAt.y, FormatProcessingTime(FixedTime)},
                               {ToQRgb(OverallColour), OverallAt.x, OverallAt.y, PercentText(result.overallPercent)},
                           },
                           {}});
    for (std::size_t p = 0; p < CyclePeriods.size(); ++p) {
        const TCycleAgreement& cycle = result.cycles[p];
        const TCycleText cycleText = CycleText(cycle);
        const QString rating = cycleText.rating + QStringLiteral(" -   ") + cycleText.percent;
        const QRgb dark = ToQRgb(CycleColours[p].firstCurve);
        const QRgb bright = ToQRgb(CycleColours[p].secondCurve);
        // The second person's bright curve comes first, so the first person's dark one lies on top
        // where they meet. The bright one is shifted by the remainder: with remainder 0 both start
        // at 1 and share every point, with remainder 5 it starts at 6.
        floor.steps.push_back({{{dark, RatingAt[p].x, RatingAt[p].y, rating}},
                               {Curve(CurveBaseRows[p], cycle.remainder + 1, CyclePeriods[p], bright),
                                Curve(CurveBaseRows[p], 1, CyclePeriods[p], dark)}});
    }
    return floor;
}

QImage DrawFloor(TChartCanvas& canvas, const TFloorChart& floor)
{
    // Starting from the background again wipes the previous iteration's drawing, so one canvas
    // serves every iteration.
    canvas.Assign(Background());
    canvas.SetFont(floor.font);
    for (const TStep& step : floor.steps) {
        // Within a step the lines go before the texts, so a rating stays readable over a curve
        // that crosses it.
        for (const TPolyline& line : step.lines) {
            canvas.SetPenColour(QColor(line.color));
            // Each LineTo continues from where the pen stopped, so the pen is first set on point 0
            // and the loop begins at point 1.
            canvas.MoveTo(line.points[0].x(), line.points[0].y());
            for (std::size_t i = 1; i < line.points.size(); ++i)
                canvas.LineTo(line.points[i].x(), line.points[i].y());
        }
        for (const TText& text : step.texts) {
            canvas.SetFontColour(QColor(text.color));
            canvas.TextOut(text.x, text.y, text.text);
        }
    }
    return canvas.Pixels();
}

QImage DrawChart(TChartCanvas& canvas, const TCalculation& calculation)
{
    canvas.Assign(Background());
    DrawResultChart(canvas, calculation, FixedTime);
    return canvas.Pixels();
}

// A floor that drew another picture would measure nothing.
bool FloorDrawsTheChart()
{
    // Two canvases, so that no font, pen or pixel left by one drawing can reach the other.
    TChartCanvas chart, floor;
    return DrawChart(chart, WorkedExample()) == DrawFloor(floor, PrepareFloor(WorkedExample()));
}

// Background copy and the drawing, as the calculate command does them, up to the picture the window shows.
void DrawResultChartBench(benchmark::State& state)
{
    const TCalculation calculation = WorkedExample();
    TChartCanvas canvas;
    for (auto _ : state) {
        QImage image = DrawChart(canvas, calculation);
        benchmark::DoNotOptimize(image);
    }
}

void ChartFloor(benchmark::State& state)
{
    // Checked once before the timed loop; a mismatch reports an error in place of a time.
    if (!FloorDrawsTheChart()) {
        state.SkipWithError("the floor draws another picture than DrawResultChart");
        return;
    }
    // Text formatting, width measuring and curve rows are done here, outside the loop, so the gap
    // between the two benchmarks is what working out those values costs.
    const TFloorChart floor = PrepareFloor(WorkedExample());
    TChartCanvas canvas;
    for (auto _ : state) {
        QImage image = DrawFloor(canvas, floor);
        benchmark::DoNotOptimize(image);
    }
}

} // namespace

BENCHMARK(DrawResultChartBench)->Name("DrawResultChart")->Unit(benchmark::kMicrosecond);
BENCHMARK(ChartFloor)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Fonts and text drawing need a QGuiApplication; no widgets are made here, so a QApplication
    // isn't needed.
    return kondiciogram::RunQtBenchmarks<QGuiApplication>(argc, argv);
}
