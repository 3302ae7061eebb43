// The chart with a painter in the chart's pixels: the background from its shapes, the result through the surface.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_painter.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "background.h"
#include "chart_canvas.h"
#include "chart_font.h"
#include "chart_geometry.h"

namespace kondiciogram {

namespace {

// The device the 640 x 480 chart is measured on: every text is laid out as there, whatever device it is drawn on,
// so that it ends where it ends on the chart and a right-aligned name still ends at its column.
const QImage& ReferenceDevice()
{
    static const QImage device(1, 1, QImage::Format_RGB32);
    return device;
}

// The middle of a chart pixel, where a one-pixel line through it runs.
QPointF Centre(int x, int y)
{
    return {x + 0.5, y + 0.5};
}

QPen LinePen(const QColor& colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// A stroke from pixel to pixel, both included: a square cap of half its width at each end covers the end pixels.
void Stroke(QPainter& painter, QPoint from, QPoint to, const QColor& colour, qreal width)
{
    if (from == to) {
        painter.fillRect(QRectF(from.x() + 0.5 - width / 2, from.y() + 0.5 - width / 2, width, width), colour);
        return;
    }
    painter.setPen(LinePen(colour, width));
    painter.drawLine(Centre(from.x(), from.y()), Centre(to.x(), to.y()));
}

// The head as the triangle whose rows the committed picture fills pixel by pixel, and the shaft as a band.
void PaintArrow(QPainter& painter, const TChartArrow& arrow, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const bool vertical = arrow.tipX == arrow.tailX;
    // Along the arrow from its tip towards its tail, and across it from the shaft's first line.
    const int tip = vertical ? arrow.tipY : arrow.tipX;
    const int tail = vertical ? arrow.tailY : arrow.tailX;
    const int line = vertical ? arrow.tipX : arrow.tipY;
    const int direction = tail > tip ? 1 : -1;
    const qreal tipEdge = direction > 0 ? tip : tip + 1;
    const qreal base = tipEdge + direction * ArrowHead;
    const qreal spread = ArrowHead - 0.5;
    const auto point = [vertical](qreal along, qreal across) {
        return vertical ? QPointF(across, along) : QPointF(along, across);
    };
    painter.drawPolygon(QPolygonF{point(tipEdge, line + 0.5), point(tipEdge, line + ArrowShaft - 0.5),
                                  point(base, line + ArrowShaft + spread), point(base, line - spread)});
    const qreal near = std::min(tip, tail);
    const qreal far = std::max(tip, tail) + 1;
    painter.drawRect(vertical ? QRectF(line, near, ArrowShaft, far - near)
                              : QRectF(near, line, far - near, ArrowShaft));
}

// The disc in layers, each over the one before, in the reverse order of the committed picture's per-pixel rules:
// the dark half, the dark lower circle, the light upper one, the eyes, the rim.
void PaintEmblem(QPainter& painter)
{
    constexpr qreal quarter = TChartEmblem::QuarterPixels;
    const QPointF centre = Centre(Emblem.centreX, Emblem.centreY);
    const qreal outer = Emblem.radius / quarter;
    const qreal inner = (Emblem.radius - Emblem.rim) / quarter;
    const qreal half = Emblem.radius / 2 / quarter;
    const qreal eye = Emblem.eye / quarter;
    const QColor ink(ToQRgb(LineColour));
    const QColor paper(ToQRgb(PaperColour));
    const auto disc = [&painter](QPointF at, qreal radius, const QColor& colour) {
        painter.setBrush(colour);
        painter.drawEllipse(at, radius, radius);
    };
    painter.setPen(Qt::NoPen);
    QPainterPath darkHalf(centre + QPointF(0, -inner));
    darkHalf.arcTo(QRectF(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner), 90, -180);
    darkHalf.closeSubpath();
    painter.setBrush(ink);
    painter.drawPath(darkHalf);
    const QPointF upper = centre + QPointF(0, -half);
    const QPointF lower = centre + QPointF(0, half);
    disc(lower, half, ink);
    disc(upper, half, paper);
    disc(lower, eye, paper);
    disc(upper, eye, ink);
    QPainterPath rim;
    rim.addEllipse(centre, outer, outer);
    rim.addEllipse(centre, inner, inner);
    painter.setBrush(ink);
    painter.drawPath(rim);
}

// The labels' own font at the chart's density is the chart font, its capitals as high as the committed picture's
// and each character in the middle of its cell's ink, so that every label keeps its cells.
constexpr qreal LabelFontPixels = 12;

QRawFont LabelFont()
{
    QRawFont font = QRawFont::fromFont(ChartFont());
    font.setPixelSize(LabelFontPixels);
    return font;
}

void PaintLabel(QPainter& painter, const QRawFont& font, const TChartLabel& label)
{
    const QString text = QString::fromStdString(label.text);
    QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const qreal middle = label.x + LabelPitch * i + LabelInkWidth / 2.0;
        positions.append(QPointF(middle - advances[i].x() / 2, label.top + LabelBaseline));
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.setPen(QColor(ToQRgb(label.colour)));
    painter.drawGlyphRun(QPointF(0, 0), run);
}

} // namespace

TChartPainter::TChartPainter(QPainter& painter, qreal lineWidth)
    : Painter(painter), LineWidth(lineWidth), CurrentFont(ChartFont()), FontColour(ToQRgb(NameColour)),
      PenColour(ToQRgb(LineColour))
{ }

void TChartPainter::SetFont(const QFont& font)
{
    CurrentFont = font;
    CurrentFont.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
}

void TChartPainter::SetFontColour(const QColor& color)
{
    FontColour = QColor(ToQRgb(PaletteEntry(ChartPaletteIndex(color.rgb()))));
}

void TChartPainter::TextOut(int x, int y, const QString& text)
{
    Painter.fillRect(QRectF(x, y, TextWidth(text), TextHeight()), QColor(ToQRgb(PaperColour)));
    QTextLayout layout(text, CurrentFont, &ReferenceDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Painter.setPen(FontColour);
    for (const QGlyphRun& run : layout.glyphRuns())
        Painter.drawGlyphRun(QPointF(x, y), run);
}

int TChartPainter::TextWidth(const QString& text) const
{
    return QFontMetrics(CurrentFont, &ReferenceDevice()).horizontalAdvance(text);
}

int TChartPainter::TextHeight() const
{
    return QFontMetrics(CurrentFont, &ReferenceDevice()).height();
}

void TChartPainter::SetPenColour(const QColor& color)
{
    PenColour = QColor(ToQRgb(PaletteEntry(ChartPaletteIndex(color.rgb()))));
}

void TChartPainter::MoveTo(int x, int y)
{
    PenPosition = QPoint(x, y);
}

void TChartPainter::LineTo(int x, int y)
{
    Stroke(Painter, PenPosition, QPoint(x, y), PenColour, LineWidth);
    PenPosition = QPoint(x, y);
}

void PaintBackground(QPainter& painter, qreal lineWidth)
{
    painter.save();
    painter.fillRect(QRectF(0, 0, ChartWidth, ChartHeight), QColor(ToQRgb(PaperColour)));
    PaintEmblem(painter);
    const TBackgroundLayout layout = BackgroundLayout();
    for (const TChartStroke& stroke : layout.strokes) {
        Stroke(painter, QPoint(stroke.x0, stroke.y0), QPoint(stroke.x1, stroke.y1), QColor(ToQRgb(stroke.colour)),
               lineWidth);
    }
    for (const TChartArrow& arrow : layout.arrows)
        PaintArrow(painter, arrow, QColor(ToQRgb(LineColour)));
    const QRawFont font = LabelFont();
    for (const TChartLabel& label : layout.labels)
        PaintLabel(painter, font, label);
    painter.restore();
}

void PaintChart(QPainter& painter, const TResultChart& chart, qreal lineWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setClipRect(QRectF(0, 0, ChartWidth, ChartHeight));
    PaintBackground(painter, lineWidth);
    TChartPainter surface(painter, lineWidth);
    DrawResultChart(surface, chart.calculation, chart.processed);
    painter.restore();
}

QImage ChartAtRatio(const TResultChart& chart, qreal ratio)
{
    if (ratio <= 1) {
        TChartCanvas canvas;
        canvas.Assign(Background());
        DrawResultChart(canvas, chart.calculation, chart.processed);
        return canvas.Pixels();
    }
    QImage image(qCeil(ChartWidth * ratio), qCeil(ChartHeight * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(ToQRgb(PaperColour));
    QPainter painter(&image);
    PaintChart(painter, chart, std::max<qreal>(1, std::round(ratio)) / ratio);
    return image;
}

} // namespace kondiciogram
