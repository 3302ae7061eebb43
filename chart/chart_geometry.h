// The chart's geometry without any toolkit: the picture's size, the panels' axes and scales, the curves on them and
// where the drawing's texts go, shared by the background's generator and the drawing.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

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

} // namespace kondiciogram
