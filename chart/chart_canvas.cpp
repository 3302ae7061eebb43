// The canvas paints on a 32-bit surface (QPainter cannot paint on indexed images) and maps it back to the palette.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_canvas.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include <QFontMetrics>
#include <QPainter>

#include "chart_font.h"

namespace kondiciogram {

namespace {

template <std::size_t N>
int NearestLevel(const std::array<std::uint8_t, N>& levels, int value)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < N; ++i) {
        if (std::abs(levels[i] - value) < std::abs(levels[best] - value))
            best = i;
    }
    return static_cast<int>(best);
}

// Per-channel contributions to the palette index, so that a pixel maps with three lookups.
struct TIndexTables {
    std::array<std::uint8_t, 256> red{}, green{}, blue{};
    TIndexTables()
    {
        for (int v = 0; v < 256; ++v) {
            red[v] = static_cast<std::uint8_t>(NearestLevel(RedGreenLevels, v) * 32);
            green[v] = static_cast<std::uint8_t>(NearestLevel(RedGreenLevels, v) * 4);
            blue[v] = static_cast<std::uint8_t>(NearestLevel(BlueLevels, v));
        }
    }
};

const TIndexTables& IndexTables()
{
    static const TIndexTables tables;
    return tables;
}

inline std::uint8_t IndexOf(QRgb rgb)
{
    const TIndexTables& t = IndexTables();
    return static_cast<std::uint8_t>(t.red[qRed(rgb)] | t.green[qGreen(rgb)] | t.blue[qBlue(rgb)]);
}

QRgb Snap(QRgb rgb)
{
    return ChartPalette()[IndexOf(rgb)];
}

} // namespace

const QList<QRgb>& ChartPalette()
{
    static const QList<QRgb> palette = [] {
        QList<QRgb> colors;
        colors.reserve(PaletteSize);
        for (int i = 0; i < PaletteSize; ++i)
            colors.append(ToQRgb(PaletteEntry(i)));
        return colors;
    }();
    return palette;
}

int ChartPaletteIndex(QRgb rgb)
{
    return IndexOf(rgb);
}

TChartCanvas::TChartCanvas() : CurrentFont(ChartFont()), FontColour(ToQRgb(NameColour)), PenColour(ToQRgb(LineColour))
{ }

QImage& TChartCanvas::Realise() const
{
    if (Picture.isNull()) {
        Picture = QImage(Width, Height, QImage::Format_RGB32);
        if (PendingBackground.isNull())
            Picture.fill(ToQRgb(PaperColour));
    }
    if (!PendingBackground.isNull()) {
        // One pass through the snapped colour table into the picture already held: converting first
        // would make a second whole picture and walk both.
        std::array<QRgb, 256> colors;
        colors.fill(ToQRgb(clBlack)); // Qt's colour for indexes past the end of the table
        const QList<QRgb> table = PendingBackground.colorTable();
        for (qsizetype i = 0; i < table.size() && i < qsizetype(colors.size()); ++i)
            colors[static_cast<std::size_t>(i)] = Snap(table[i]);
        for (int y = 0; y < Height; ++y) {
            const uchar* source = PendingBackground.constScanLine(y);
            auto* line = reinterpret_cast<QRgb*>(Picture.scanLine(y));
            for (int x = 0; x < Width; ++x)
                line[x] = colors[source[x]];
        }
        PendingBackground = QImage();
    }
    return Picture;
}

void TChartCanvas::Assign(const QImage& background)
{
    if (background.size() == QSize(Width, Height) && background.format() == QImage::Format_Indexed8) {
        // The background's own case: copied when first drawn on or looked at (it is shared until then).
        PendingBackground = background;
        return;
    }
    PendingBackground = QImage();
    QImage& pixels = Realise();
    if (background.size() == pixels.size()) {
        pixels = background.convertToFormat(QImage::Format_RGB32);
    } else {
        // A picture of another size still leaves a chart of the fixed size.
        pixels.fill(ToQRgb(PaperColour));
        QPainter painter(&pixels);
        painter.drawImage(0, 0, background);
    }
    // Keeps the pixels exact even for a background with a colour table of its own.
    for (int y = 0; y < Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < Width; ++x)
            line[x] = Snap(line[x]);
    }
}

void TChartCanvas::SetFont(const QFont& font)
{
    CurrentFont = font;
    CurrentFont.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
}

void TChartCanvas::SetFontColour(const QColor& color)
{
    FontColour = Snap(color.rgb());
}

void TChartCanvas::TextOut(int x, int y, const QString& text)
{
    QImage& pixels = Realise();
    const QFontMetrics metrics(CurrentFont, &pixels);
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), QColor(ToQRgb(PaperColour)));
    painter.setFont(CurrentFont);
    painter.setPen(QColor(FontColour));
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

int TChartCanvas::TextWidth(const QString& text) const
{
    return QFontMetrics(CurrentFont, &Realise()).horizontalAdvance(text);
}

int TChartCanvas::TextHeight() const
{
    return QFontMetrics(CurrentFont, &Realise()).height();
}

void TChartCanvas::SetPenColour(const QColor& color)
{
    PenColour = Snap(color.rgb());
}

void TChartCanvas::MoveTo(int x, int y)
{
    PenPosition = QPoint(x, y);
}

void TChartCanvas::Plot(int x, int y)
{
    if (x >= 0 && x < Width && y >= 0 && y < Height)
        reinterpret_cast<QRgb*>(Picture.scanLine(y))[x] = PenColour;
}

void TChartCanvas::LineTo(int x, int y)
{
    // Integer line from the pen to (x, y), one pixel per step along the major axis, end point
    // included, so that a polyline of 36 points shows all 36.
    Realise();
    const int x0 = PenPosition.x();
    const int y0 = PenPosition.y();
    const std::int64_t dx = std::abs(x - x0);
    const std::int64_t dy = std::abs(y - y0);
    const int sx = x >= x0 ? 1 : -1;
    const int sy = y >= y0 ? 1 : -1;
    if (dx >= dy) {
        for (std::int64_t i = 0; i < dx; ++i)
            Plot(x0 + static_cast<int>(i) * sx, y0 + static_cast<int>((2 * i * dy + dx) / (2 * dx)) * sy);
    } else {
        for (std::int64_t i = 0; i < dy; ++i)
            Plot(x0 + static_cast<int>((2 * i * dx + dy) / (2 * dy)) * sx, y0 + static_cast<int>(i) * sy);
    }
    Plot(x, y);
    PenPosition = QPoint(x, y);
}

const QImage& TChartCanvas::Pixels() const
{
    return Realise();
}

QImage TChartCanvas::ToIndexed8() const
{
    Realise();
    QImage image(Width, Height, QImage::Format_Indexed8);
    image.setColorTable(ChartPalette());
    for (int y = 0; y < Height; ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(Picture.constScanLine(y));
        uchar* target = image.scanLine(y);
        for (int x = 0; x < Width; ++x)
            target[x] = IndexOf(source[x]);
    }
    return image;
}

} // namespace kondiciogram
