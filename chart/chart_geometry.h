// The chart's geometry without any toolkit: the picture's size, the background's shapes, the panels' axes and scales,
// the curves on them and where the drawing's texts go, shared by the background's generator and the drawing.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "palette.h"

namespace kondiciogram {

inline constexpr int ChartWidth = 640;
inline constexpr int ChartHeight = 480;

// Each panel's day axis runs from day 0 on its vertical axis to day ChartDays, DayStep px per day; its vertical
// scale runs from -ScaleUnits to +ScaleUnits, UnitStep px per unit.
inline constexpr int AxisX = 31;
inline constexpr int DayStep = 15;
inline constexpr int ChartDays = 35;
inline constexpr int UnitStep = 5;
inline constexpr int ScaleUnits = 9;

// The background's day axes, in the order of the cycles, 23, 28 and 33 days.
inline constexpr std::array<int, 3> AxisRows{125, 254, 383};

// The curves start on the vertical axis and step and swing by the scales' ticks. Their zero rows are the panels'
// axes, except the third, which lies one row below its axis.
inline constexpr int CurveOriginX = AxisX;
inline constexpr int CurveStep = DayStep;
inline constexpr int CurveAmplitude = UnitStep;
inline constexpr std::array<int, 3> CurveBaseRows{AxisRows[0], AxisRows[1], AxisRows[2] + 1};
// A curve is a line of ChartDays segments, one a day, from the day before its start on the vertical axis.
inline constexpr int CurveSegments = ChartDays;

// The top-left corner of a text's cell.
struct TChartPoint {
    int x = 0, y = 0;
};

// The first person's name and birth lines, left-aligned; the second person's end at SecondLinesEnd, on the same
// rows, each measured on its own.
inline constexpr TChartPoint FirstNameAt{32, 0};
inline constexpr TChartPoint FirstBirthAt{32, 16};
inline constexpr int SecondLinesEnd = 530;
// Right of the background's "Spracovane dna:" and of its title.
inline constexpr TChartPoint TimeAt{128, 38};
inline constexpr TChartPoint OverallAt{534, 38};
// Each cycle's rating line, right of the background's cycle label, in the order 23, 28, 33 days.
inline constexpr std::array<TChartPoint, 3> RatingAt{{{160, 174}, {192, 304}, {208, 432}}};

// The background, in the chart's pixels: what the generator draws pixel by pixel into the committed picture, and what
// the chart at another density draws at that density.

// A stroke one pixel wide, from the pixel (x0, y0) to the pixel (x1, y1), both included.
struct TChartStroke {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    TColour colour;
};

// The background's texts have a font of their own: one character a cell of LabelPitch px, the glyph LabelInkWidth px
// wide from the cell's left edge, on LabelRows rows from the label's top, the last of them the descenders' row.
inline constexpr int LabelPitch = 8;
inline constexpr int LabelInkWidth = 6;
inline constexpr int LabelRows = 8;
inline constexpr int LabelBaseline = LabelRows - 1; // the rows above it hold capitals, digits and ascenders

struct TChartLabel {
    int x = 0, top = 0;
    std::string text;
    TColour colour;
};

// The width of a label's ink, first cell to last glyph.
constexpr int LabelWidth(std::string_view text)
{
    return text.empty() ? 0 : static_cast<int>(text.size() - 1) * LabelPitch + LabelInkWidth;
}

// An arrow along a row or a column, pointing from its tail to its tip, both ends included: a shaft ArrowShaft px wide
// (the pixel of the line named and the one right of it or below it) and a head of ArrowHead rows or columns that
// widens by one pixel a side each, so that it carries the weight of the labels.
inline constexpr int ArrowShaft = 2;
inline constexpr int ArrowHead = 4;

struct TChartArrow {
    int tipX = 0, tipY = 0, tailX = 0, tailY = 0;
};

// The emblem, a disc in black and white whose shape is decided in quarter pixels round the centre pixel: its rim,
// the two half-size circles that make its S and the two small eyes in them.
struct TChartEmblem {
    int centreX = 624, centreY = 15;
    int radius = 62; // 15.5 px: the disc just fills x 609-639 and y 0-30
    int rim = 4;     // 1 px black rim keeps the white half from melting into the page
    int eye = 10;    // 2.5 px
    static constexpr int QuarterPixels = 4;
};
inline constexpr TChartEmblem Emblem;

inline constexpr int HeaderRulesEnd = 558;
inline constexpr std::array<int, 2> HeaderRules{32, 56};

struct TBackgroundLayout {
    std::vector<TChartStroke> strokes;
    std::vector<TChartLabel> labels;
    std::vector<TChartArrow> arrows;
};

// Every shape of the background but the emblem. No two shapes of different colours share a pixel, so the order in
// which they are drawn does not matter.
inline TBackgroundLayout BackgroundLayout()
{
    TBackgroundLayout layout;
    auto stroke = [&layout](int x0, int y0, int x1, int y1, TColour colour) {
        layout.strokes.push_back({x0, y0, x1, y1, colour});
    };
    auto label = [&layout](int x, int top, std::string text, TColour colour) {
        layout.labels.push_back({x, top, std::move(text), colour});
    };

    // The legends tie the colours to the persons: the first person's converge on the left, the second's diverge on
    // the right, top to bottom in the order of the cycles.
    stroke(0, 4, 24, 9, CycleColours[0].firstLegend);
    stroke(0, 14, 24, 14, CycleColours[1].firstLegend);
    stroke(0, 23, 24, 18, CycleColours[2].firstLegend);
    stroke(533, 9, 558, 4, CycleColours[0].secondLegend);
    stroke(533, 14, 558, 14, CycleColours[1].secondLegend);
    stroke(533, 18, 558, 23, CycleColours[2].secondLegend);

    for (const int row : HeaderRules)
        stroke(0, row, HeaderRulesEnd, row, LineColour);
    label(0, 43, "Spracovane dna:", TimeColour);
    label(214, 43, "Zhodnost kondiciogramov - celkova zhoda", OverallColour);

    constexpr const char* cycleLabels[] = {"Fyzicky cyklus:", "Emocionalny cyklus:", "Intelektualny cyklus:"};
    // The +9 and -9 labels and their arrows, whose shaft lies under the middle of the label; the vertical axis
    // runs one unit past the scale's ends.
    constexpr int scaleX = 9;
    constexpr int scaleArrowX = 15;
    constexpr int axisReach = (ScaleUnits + 1) * UnitStep;
    for (std::size_t p = 0; p < AxisRows.size(); ++p) {
        const int a = AxisRows[p];
        stroke(0, a, ChartWidth - 1, a, LineColour);
        stroke(AxisX, a - axisReach, AxisX, a + axisReach, LineColour);
        for (int k = 1; k <= ScaleUnits; ++k) {
            stroke(AxisX - 2, a - UnitStep * k, AxisX + 2, a - UnitStep * k, LineColour);
            stroke(AxisX - 2, a + UnitStep * k, AxisX + 2, a + UnitStep * k, LineColour);
        }
        // The label sits at the end of the scale, the arrow points from the axis towards it.
        label(scaleX, a - 45, "+9", LineColour);
        layout.arrows.push_back({scaleArrowX, a - 36, scaleArrowX, a - 24});
        label(scaleX, a + 37, "-9", LineColour);
        layout.arrows.push_back({scaleArrowX, a + 35, scaleArrowX, a + 23});

        for (int day = 1; day <= ChartDays; ++day) {
            const int x = AxisX + DayStep * day;
            const int reach = day % 10 == 0 ? 3 : 2;
            stroke(x, a - reach, x, a + reach, LineColour);
            if (day == 1 || day % 5 == 0) {
                const std::string number = std::to_string(day);
                label(x - LabelWidth(number) / 2, a + 8, number, LineColour);
            }
        }
        // "dni" under an arrow that continues the day axis' direction.
        layout.arrows.push_back({629, a + 6, 604, a + 6});
        label(617 - LabelWidth("dni") / 2, a + 12, "dni", LineColour);

        label(AxisX, a + 54, cycleLabels[p], CycleColours[p].cycleLabel);
    }
    return layout;
}

} // namespace kondiciogram
