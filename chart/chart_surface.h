// What the drawing of one result asks of the picture it draws on, whatever its density.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace kondiciogram {

// Positions are the chart's pixels, 640 x 480, whatever the target's own: the 640 x 480 ChartImage itself, or a
// picture or page that shows the same chart at its own density.
class TChartSurface {
public:
    virtual ~TChartSurface() = default;

    virtual void SetFont(const QFont& font) = 0;
    virtual void SetFontColour(const QColor& color) = 0;
    // Text on an opaque white cell as high as the font's line and as wide as the text, top-left at (x, y).
    virtual void TextOut(int x, int y, const QString& text) = 0;
    // Both as the 640 x 480 chart measures them, so that a text ends at the same place on every target.
    virtual int TextWidth(const QString& text) const = 0;
    virtual int TextHeight() const = 0;

    virtual void SetPenColour(const QColor& color) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // One chart pixel wide, end point included; moves the pen there.
    virtual void LineTo(int x, int y) = 0;

protected:
    TChartSurface() = default;
    TChartSurface(const TChartSurface&) = default;
    TChartSurface& operator=(const TChartSurface&) = default;
};

} // namespace kondiciogram
