// Pictures, persons and pixel helpers shared by the chart tests.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QTime>

#include <optional>

#include "background.h"
#include "calculation.h"
#include "chart_canvas.h"
#include "draw_chart.h"
#include "worked_example.h"

namespace kondiciogram::test {

// A plain colour the chart never draws with, so that every white text cell shows against it.
inline QRgb GreyColour()
{
    return qRgb(192, 192, 128);
}

inline QImage PlainBackground(QRgb colour)
{
    QImage image(TChartCanvas::Width, TChartCanvas::Height, QImage::Format_Indexed8);
    image.setColorTable(ChartPalette());
    image.fill(static_cast<uint>(ChartPaletteIndex(colour)));
    return image;
}

inline QImage GreyBackground()
{
    return PlainBackground(GreyColour());
}

inline QTime FixedTime()
{
    return QTime(10, 37, 52);
}

inline TClock FixedClock()
{
    return [] { return FixedTime(); };
}

inline TClock ClockAt(QTime time)
{
    return [time] { return time; };
}

// The calculation the window makes of these field texts; the fields must hold two valid dates.
inline TCalculation CalculationOf(const TFieldTexts& fields)
{
    TInputRecord record;
    const std::optional<TCalculation> calculation = Calculate(record, fields);
    if (!calculation)
        qFatal("the field texts do not give two valid dates");
    return *calculation;
}

inline TCalculation WorkedExampleCalculation()
{
    return CalculationOf(WorkedExampleFields());
}

// The worked example's chart, processed at the fixed time.
inline TResultChart WorkedExampleChart()
{
    return {WorkedExampleCalculation(), FixedTime()};
}

inline TCalculation IdenticalDates()
{
    return CalculationOf({"29", "2", "1980", "Peter Kral", "", "29", "2", "1980", "Petra Kralova", ""});
}

// The chart as the window draws it: the calculation drawn onto a fresh copy of the background.
inline QImage DrawOn(const QImage& background, const TCalculation& calculation, const TClock& clock = FixedClock())
{
    TChartCanvas canvas;
    canvas.Assign(background);
    DrawResultChart(canvas, calculation, ProcessingTime(clock));
    return canvas.ToIndexed8();
}

// The chart the window shows for these field texts at this time, as a 32-bit picture.
inline QImage ChartOfFields(const TFieldTexts& fields, const TClock& clock)
{
    return DrawOn(Background(), CalculationOf(fields), clock).convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle inside area holding every pixel that differs from colour.
inline QRect BoundsOfNot(const QImage& image, QRgb colour, const QRect& area)
{
    QRect bounds;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (image.pixel(x, y) != colour)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

inline int CountColour(const QImage& image, QRgb colour, const QRect& area)
{
    int count = 0;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    return count;
}

} // namespace kondiciogram::test
