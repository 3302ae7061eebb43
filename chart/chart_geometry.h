// The chart's geometry without any toolkit: the picture's size, the panels' axes and scales and the curves on them,
// shared by the background's generator and the drawing.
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

} // namespace kondiciogram
