// The chart drawn at any density: on a picture for a screen whose pixels are smaller than the chart's, and on paper.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include "chart_surface.h"
#include "draw_chart.h"

class QPainter;

namespace kondiciogram {

// Draws in the chart's pixels with a painter whose transform takes them to the device: the same texts as text and the
// same lines as lines, so that a denser device shows them sharp rather than as blocks. Every line is lineWidth chart
// pixels wide; nothing is antialiased, so that only the chart's own colours appear.
class TChartPainter final : public TChartSurface {
public:
    TChartPainter(QPainter& painter, qreal lineWidth);

    void SetFont(const QFont& font) override;
    void SetFontColour(const QColor& color) override;
    void TextOut(int x, int y, const QString& text) override;
    int TextWidth(const QString& text) const override;
    int TextHeight() const override;

    void SetPenColour(const QColor& color) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;

private:
    QPainter& Painter;
    qreal LineWidth;
    QFont CurrentFont;
    QColor FontColour;
    QColor PenColour;
    QPoint PenPosition;
};

// The background with the painter's transform, lines lineWidth chart pixels wide; the same shapes as the committed
// picture (chart_geometry.h), its labels in the chart font in the same cells.
void PaintBackground(QPainter& painter, qreal lineWidth);

// The whole chart of one result into the chart's 640 x 480 pixels of the painter's coordinates.
void PaintChart(QPainter& painter, const TResultChart& chart, qreal lineWidth);

// The chart for a screen of this device pixel ratio: at 1 the 640 x 480 ChartImage picture itself, above it the
// chart drawn at the screen's density, its lines a whole number of device pixels wide (the ratio rounded), with
// the ratio set on the picture so that it keeps the chart's size.
QImage ChartAtRatio(const TResultChart& chart, qreal ratio);

} // namespace kondiciogram
