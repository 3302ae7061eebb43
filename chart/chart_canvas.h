// ChartImage's picture and the few drawing operations the chart needs, kept to exact palette colours.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRgb>
#include <QString>

#include "chart_geometry.h"
#include "chart_surface.h"
#include "palette.h"

namespace kondiciogram {

constexpr QRgb ToQRgb(TColour colour)
{
    return qRgb(colour.red, colour.green, colour.blue);
}

// The background's 3-3-2 colour cube (palette.h) as a colour table.
const QList<QRgb>& ChartPalette();
// The palette index whose colour is nearest to rgb, channel by channel (exact for palette colours).
int ChartPaletteIndex(QRgb rgb);

// The 640 x 480 picture itself, each chart pixel one pixel.
class TChartCanvas final : public TChartSurface {
public:
    static constexpr int Width = ChartWidth;
    static constexpr int Height = ChartHeight;

    // A white picture; font ChartFont(), font colour the name lines' colour, pen black at (0, 0).
    TChartCanvas();

    // Replaces the whole picture with a copy of the 640 x 480 indexed background.
    void Assign(const QImage& background);

    // The font is always used without antialiasing, whatever the given font asks for.
    void SetFont(const QFont& font) override;
    const QFont& Font() const { return CurrentFont; }
    void SetFontColour(const QColor& color) override;
    // Clipped at the picture's edges.
    void TextOut(int x, int y, const QString& text) override;
    int TextWidth(const QString& text) const override;
    // The height of a text cell: the font's line height.
    int TextHeight() const override;

    void SetPenColour(const QColor& color) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;

    // The chart as drawn: 640 x 480, Format_RGB32 holding only palette colours. It is shown, printed and
    // saved as it is, with no conversion.
    const QImage& Pixels() const;
    // The same pixels converted to Format_Indexed8 with the background's palette.
    QImage ToIndexed8() const;

private:
    // Makes the pixels when first drawn on or looked at: until then the white picture or the assigned
    // background costs nothing, which keeps a whole 32-bit picture out of the window's start-up.
    QImage& Realise() const;
    void Plot(int x, int y); // on the picture made

    mutable QImage Picture;           // Format_RGB32 holding only palette colours, once made
    mutable QImage PendingBackground; // the assigned 8-bit background not yet copied into Picture
    QFont CurrentFont;
    QRgb FontColour;
    QRgb PenColour;
    QPoint PenPosition;
};

} // namespace kondiciogram
