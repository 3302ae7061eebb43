// The chart drawn at another density held against the 640 x 480 chart: the same colours in the same places.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart_canvas.h"
#include "chart_geometry.h"
#include "chart_surface.h"
#include "draw_chart.h"

namespace kondiciogram::test {

// How much of each chart pixel a dense picture covers in one colour: the dense picture's rectangle `where` (in its
// own pixels, stretched on each axis as the chart is on paper) reduced to 640 x 480 by area, one share a colour.
class TChartCoverage {
public:
    TChartCoverage(const QImage& dense, const QRectF& where)
    {
        const QImage picture = dense.convertToFormat(QImage::Format_RGB32);
        const double sx = where.width() / ChartWidth;
        const double sy = where.height() / ChartHeight;
        const QRect pixels = where.toAlignedRect() & picture.rect();
        for (int py = pixels.top(); py <= pixels.bottom(); ++py) {
            const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(py));
            for (int px = pixels.left(); px <= pixels.right(); ++px) {
                const QRgb colour = line[px] | 0xff000000u;
                if (colour == qRgb(255, 255, 255))
                    continue;
                std::vector<float>& share = Share(colour);
                // The dense pixel in chart coordinates, spread over the chart pixels it overlaps.
                const double left = std::max(0.0, (px - where.x()) / sx);
                const double right = std::min<double>(ChartWidth, (px + 1 - where.x()) / sx);
                const double top = std::max(0.0, (py - where.y()) / sy);
                const double bottom = std::min<double>(ChartHeight, (py + 1 - where.y()) / sy);
                for (int cy = int(top); cy < bottom && cy < ChartHeight; ++cy) {
                    const double h = std::min<double>(bottom, cy + 1) - std::max<double>(top, cy);
                    for (int cx = int(left); cx < right && cx < ChartWidth; ++cx) {
                        const double w = std::min<double>(right, cx + 1) - std::max<double>(left, cx);
                        if (w > 0 && h > 0)
                            share[std::size_t(cy) * ChartWidth + std::size_t(cx)] += float(w * h);
                    }
                }
            }
        }
    }

    // The share of chart pixel (x, y) in this colour, 0 to 1.
    double At(QRgb colour, int x, int y) const
    {
        const auto it = Shares.constFind(colour | 0xff000000u);
        return it == Shares.constEnd() ? 0.0 : it.value()[std::size_t(y) * ChartWidth + std::size_t(x)];
    }
    QList<QRgb> Colours() const { return Shares.keys(); }

private:
    std::vector<float>& Share(QRgb colour)
    {
        auto it = Shares.find(colour);
        if (it == Shares.end())
            it = Shares.insert(colour, std::vector<float>(std::size_t(ChartWidth) * ChartHeight, 0.0f));
        return it.value();
    }

    QHash<QRgb, std::vector<float>> Shares;
};

// A chart pixel counts as drawn in a colour when at least this share of it is.
inline constexpr double DrawnShare = 0.25;

// What DrawResultChart asks of its surface, recorded: each text's cell and each line's ends, in chart pixels, with
// their colours, measured as the 640 x 480 chart measures them.
class TRecordingSurface final : public TChartSurface {
public:
    struct TText {
        QRect cell;
        QString text;
    };
    struct TVertex {
        QPoint at;
        QRgb colour;
        bool startsLine;
    };

    void SetFont(const QFont& font) override { Measure.SetFont(font); }
    void SetFontColour(const QColor&) override { }
    void TextOut(int x, int y, const QString& text) override
    {
        Texts.push_back({QRect(x, y, TextWidth(text), TextHeight()), text});
    }
    int TextWidth(const QString& text) const override { return Measure.TextWidth(text); }
    int TextHeight() const override { return Measure.TextHeight(); }
    void SetPenColour(const QColor& color) override { Pen = color.rgb() | 0xff000000u; }
    void MoveTo(int x, int y) override { Vertices.push_back({QPoint(x, y), Pen, true}); }
    void LineTo(int x, int y) override { Vertices.push_back({QPoint(x, y), Pen, false}); }

    std::vector<TText> Texts;
    std::vector<TVertex> Vertices;

private:
    TChartCanvas Measure;
    QRgb Pen = 0;
};

// How far apart the two may draw a thing, in chart pixels: one for lines, two for texts, whose glyphs are shaped
// for each density (the chart font's hinting) and, for the background's labels, are another font's on the 640 x 480
// chart (the committed picture's own pixel font).
inline constexpr int PlaceTolerance = 1;
inline constexpr int TextTolerance = 2;

// The cells of every text: the background's labels, and with the result drawn its texts.
inline std::vector<QRect> TextCells(const TResultChart* result)
{
    std::vector<QRect> cells;
    for (const TChartLabel& label : BackgroundLayout().labels)
        cells.emplace_back(label.x, label.top, LabelWidth(label.text), LabelRows);
    if (result) {
        TRecordingSurface drawn;
        DrawResultChart(drawn, result->calculation, result->processed);
        for (const TRecordingSurface::TText& text : drawn.Texts)
            cells.push_back(text.cell);
    }
    return cells;
}

// Each line the result draws on its own 640 x 480 picture, so that a line that a later one covers on the chart is
// still known where a denser chart shows an edge of it.
inline QHash<QRgb, QImage> LinesOnTheirOwn(const TResultChart& result)
{
    TRecordingSurface drawn;
    DrawResultChart(drawn, result.calculation, result.processed);
    QHash<QRgb, TChartCanvas> canvases;
    for (const TRecordingSurface::TVertex& vertex : drawn.Vertices) {
        TChartCanvas& canvas = canvases[vertex.colour];
        canvas.SetPenColour(QColor(vertex.colour));
        if (vertex.startsLine)
            canvas.MoveTo(vertex.at.x(), vertex.at.y());
        else
            canvas.LineTo(vertex.at.x(), vertex.at.y());
    }
    QHash<QRgb, QImage> lines;
    for (auto it = canvases.cbegin(); it != canvases.cend(); ++it)
        lines.insert(it.key(), it.value().Pixels());
    return lines;
}

// Where the dense chart and the 640 x 480 one disagree by more than the tolerance: a colour drawn on one with none of
// it that near on the other, either way. With the result drawn, the dense chart may also show a line where a later
// one covers it on the 640 x 480 chart. Empty when they agree.
inline QString CompareWithChart(const TChartCoverage& dense, const QImage& chart, const TResultChart* result = nullptr)
{
    const QImage exact = chart.convertToFormat(QImage::Format_RGB32);
    const QHash<QRgb, QImage> lines = result ? LinesOnTheirOwn(*result) : QHash<QRgb, QImage>();
    std::vector<int> tolerance(std::size_t(ChartWidth) * ChartHeight, PlaceTolerance);
    for (const QRect& cell : TextCells(result)) {
        const QRect around = cell.adjusted(-TextTolerance, -TextTolerance, TextTolerance, TextTolerance);
        for (int y = std::max(0, around.top()); y <= std::min(ChartHeight - 1, around.bottom()); ++y)
            for (int x = std::max(0, around.left()); x <= std::min(ChartWidth - 1, around.right()); ++x)
                tolerance[std::size_t(y) * ChartWidth + std::size_t(x)] = TextTolerance;
    }
    QList<QRgb> colours = dense.Colours();
    for (int y = 0; y < ChartHeight; ++y)
        for (int x = 0; x < ChartWidth; ++x)
            if (const QRgb c = exact.pixel(x, y) | 0xff000000u; c != qRgb(255, 255, 255) && !colours.contains(c))
                colours.append(c);
    const auto near = [&tolerance](int x, int y, auto&& drawn) {
        const int t = tolerance[std::size_t(y) * ChartWidth + std::size_t(x)];
        for (int dy = -t; dy <= t; ++dy)
            for (int dx = -t; dx <= t; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < ChartWidth && ny < ChartHeight && drawn(nx, ny))
                    return true;
            }
        return false;
    };
    QStringList problems;
    int count = 0;
    for (const QRgb colour : colours) {
        const auto inExact = [&](int x, int y) { return (exact.pixel(x, y) | 0xff000000u) == colour; };
        const QImage* line = lines.contains(colour) ? &lines.find(colour).value() : nullptr;
        const auto drawnUnder = [&](int x, int y) {
            return inExact(x, y) || (line && (line->pixel(x, y) | 0xff000000u) == colour);
        };
        const auto inDense = [&](int x, int y) { return dense.At(colour, x, y) >= DrawnShare; };
        for (int y = 0; y < ChartHeight; ++y) {
            for (int x = 0; x < ChartWidth; ++x) {
                const char* what = nullptr;
                if (inExact(x, y) && !near(x, y, inDense))
                    what = "missing";
                else if (inDense(x, y) && !near(x, y, drawnUnder))
                    what = "stray";
                if (what && ++count <= 10)
                    problems << QStringLiteral("%1 %2 at chart pixel (%3,%4)")
                                    .arg(QLatin1String(what), QColor(colour).name())
                                    .arg(x)
                                    .arg(y);
            }
        }
    }
    if (count > 10)
        problems << QStringLiteral("... %1 chart pixels in all").arg(count);
    return problems.join(QLatin1Char('\n'));
}

// Device pixels by which the dense chart may miss what its density puts exactly: a text's ink ends by two, or by a
// chart pixel where that is more, since each density shapes its glyphs anew; a curve's middle at each of its points
// by one and a half.
inline double TextEndTolerance(qreal ratio)
{
    return std::max<double>(2, ratio);
}
inline constexpr double VertexTolerance = 1.5;

// The texts' ink ends and the curves' points of the dense chart `dense` (device pixel ratio `ratio`, the chart at its
// top-left corner) against ratio times their places on the 640 x 480 `chart`. Empty when every one is in its place.
inline QString CompareTextsAndCurves(const QImage& dense, qreal ratio, const QImage& chart, const TResultChart& result)
{
    const QImage exact = chart.convertToFormat(QImage::Format_RGB32);
    const QImage device = dense.convertToFormat(QImage::Format_RGB32);
    TRecordingSurface drawn;
    DrawResultChart(drawn, result.calculation, result.processed);
    const QRgb paper = qRgb(255, 255, 255);
    const auto ink = [paper](const QImage& image, const QRect& area) {
        QRect bounds;
        const QRect clipped = area & image.rect();
        for (int y = clipped.top(); y <= clipped.bottom(); ++y)
            for (int x = clipped.left(); x <= clipped.right(); ++x)
                if ((image.pixel(x, y) | 0xff000000u) != paper)
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    };
    QStringList problems;
    for (const TRecordingSurface::TText& text : drawn.Texts) {
        const QRect want = ink(exact, text.cell);
        const QRectF cell(text.cell.x() * ratio, text.cell.y() * ratio, text.cell.width() * ratio,
                          text.cell.height() * ratio);
        const QRect got = ink(device, cell.toAlignedRect());
        if (want.isEmpty() || got.isEmpty()) {
            problems << QStringLiteral("\"%1\": no ink").arg(text.text);
            continue;
        }
        const double ends[][2] = {{double(got.left()), want.left() * ratio},
                                  {double(got.right() + 1), (want.right() + 1) * ratio},
                                  {double(got.top()), want.top() * ratio},
                                  {double(got.bottom() + 1), (want.bottom() + 1) * ratio}};
        for (const auto& end : ends) {
            if (std::abs(end[0] - end[1]) > TextEndTolerance(ratio)) {
                problems << QStringLiteral("\"%1\": ink from (%2,%3) to (%4,%5), not %6 times (%7,%8) to (%9,%10)")
                                .arg(text.text)
                                .arg(got.left())
                                .arg(got.top())
                                .arg(got.right() + 1)
                                .arg(got.bottom() + 1)
                                .arg(ratio)
                                .arg(want.left())
                                .arg(want.top())
                                .arg(want.right() + 1)
                                .arg(want.bottom() + 1);
                break;
            }
        }
    }
    int checked = 0;
    for (const TRecordingSurface::TVertex& vertex : drawn.Vertices) {
        // A point that a later line covers on the 640 x 480 chart is covered at any density too.
        if (!exact.rect().contains(vertex.at) || (exact.pixel(vertex.at) | 0xff000000u) != vertex.colour)
            continue;
        ++checked;
        const int column = int(std::floor((vertex.at.x() + 0.5) * ratio));
        const double middle = (vertex.at.y() + 0.5) * ratio;
        // The run of the line's colour in that column nearest to where its middle must be.
        double best = -1;
        for (int y = std::max(0, int(middle - 3 * ratio)); y < std::min(device.height(), int(middle + 3 * ratio));) {
            if ((device.pixel(column, y) | 0xff000000u) != vertex.colour) {
                ++y;
                continue;
            }
            const int top = y;
            while (y < device.height() && (device.pixel(column, y) | 0xff000000u) == vertex.colour)
                ++y;
            const double runMiddle = (top + y) / 2.0;
            if (best < 0 || std::abs(runMiddle - middle) < std::abs(best - middle))
                best = runMiddle;
        }
        if (best < 0 || std::abs(best - middle) > VertexTolerance) {
            problems << QStringLiteral("the line of %1 through (%2,%3) runs at device row %4 in column %5, not %6")
                            .arg(QColor(vertex.colour).name())
                            .arg(vertex.at.x())
                            .arg(vertex.at.y())
                            .arg(best)
                            .arg(column)
                            .arg(middle);
        }
    }
    if (checked < int(drawn.Vertices.size()) / 2)
        problems << QStringLiteral("only %1 of the curves' %2 points are to be seen")
                        .arg(checked)
                        .arg(drawn.Vertices.size());
    return problems.join(QLatin1Char('\n'));
}

} // namespace kondiciogram::test
