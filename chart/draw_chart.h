// Drawing one calculation's result onto ChartImage.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <string>

#include <QColor>
#include <QLocale>
#include <QRgb>
#include <QString>
#include <QTime>

#include "birth_date.h"
#include "calculation.h"
#include "chart_canvas.h"
#include "chart_geometry.h"

namespace kondiciogram {

using TClock = std::function<QTime()>;
QTime SystemClock();

// The format without its time-zone fields ('t' outside quotes), spaces tidied.
QString TimeFormatWithoutZone(const QString& format);
// Hours, minutes and seconds in the locale's long time format, without a time-zone name.
QString FormatProcessingTime(const QTime& time, const QLocale& locale = QLocale::system());

// "name" or "name (maiden)".
QString NameLine(const QString& name, const QString& maiden);
// "nar. d.m.y" from the values read back from the record.
QString BirthLine(const TBirthDate& date);

// A name as it was typed (UTF-8) for the toolkit.
QString FromUtf8(const std::string& text);

// Draws a finished calculation onto the canvas, which must hold a fresh copy of the background; it computes
// nothing itself and reads only the clock, for the time of processing.
void DrawResultChart(TChartCanvas& chartImage, const TCalculation& calculation, const TClock& clock = SystemClock);

// The row of phase t: round-half-to-even(baseRow - sin(t * 2 pi / period) * 9 * 5).
int CurveRow(int baseRow, int t, int period);

// One polyline of 36 points around baseRow, origin x 31, 15 px per day, 5 px per unit.
void DrawCurve(TChartCanvas& chartImage, int baseRow, int start, int period, const QColor& color);

} // namespace kondiciogram
