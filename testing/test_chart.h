// A chart-like test picture: white, black grid lines, coloured blocks and thin text-like strokes, in the chart's
// palette.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>

#include <cmath>

#include "palette.h"

namespace kondiciogram::test {

struct TBlock {
    QRect rect;
    QColor color;
};

// Solid blocks large enough that their middle survives JPEG and a stretched print unchanged.
inline QList<TBlock> ChartBlocks()
{
    return {
        {QRect(32, 32, 96, 48), QColor(0, 0, 255)},    // clBlue
        {QRect(160, 32, 96, 48), QColor(255, 0, 0)},   // clRed
        {QRect(288, 32, 96, 48), QColor(0, 255, 0)},   // clLime
        {QRect(416, 32, 96, 48), QColor(0, 128, 0)},   // clGreen
        {QRect(32, 400, 96, 48), QColor(128, 0, 128)}, // clPurple
        {QRect(512, 400, 96, 48), QColor(128, 0, 0)},  // clMaroon
    };
}

// The program's 3-3-2 palette as a colour table.
inline QList<QRgb> Palette332()
{
    QList<QRgb> palette;
    for (int i = 0; i < PaletteSize; ++i) {
        const TColour entry = PaletteEntry(i);
        palette.append(qRgb(entry.red, entry.green, entry.blue));
    }
    return palette;
}

// 640 x 480, 8 bits per pixel with the program's palette, like the program's chart.
inline QImage ChartLikeImage()
{
    QImage rgb(640, 480, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    QPainter painter(&rgb);
    painter.setPen(Qt::black);
    for (int x = 20; x < 640; x += 40)
        painter.drawLine(x, 100, x, 380);
    for (int y = 100; y <= 380; y += 35)
        painter.drawLine(20, y, 620, y);
    for (const TBlock& block : ChartBlocks())
        painter.fillRect(block.rect, block.color);
    // Strokes one and two pixels wide, like letters of a caption.
    const QColor inks[] = {Qt::black, QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 128, 0)};
    for (int i = 0; i < 48; ++i) {
        const int x = 150 + i * 7, y = 410;
        painter.fillRect(QRect(x, y, 1 + i % 2, 9 + i % 3), inks[i % 4]);
        painter.fillRect(QRect(x, y + (i % 3) * 4, 5, 1), inks[i % 4]);
    }
    // A curve crossing the grid.
    painter.setPen(QColor(255, 0, 0));
    for (int x = 20; x < 620; ++x)
        painter.drawPoint(x, 240 + static_cast<int>(100 * std::sin(x / 40.0)));
    painter.end();
    return rgb.convertToFormat(QImage::Format_Indexed8, Palette332(), Qt::ThresholdDither);
}

} // namespace kondiciogram::test
