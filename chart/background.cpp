// Loads the background picture that is embedded into the chart library.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "background.h"

#include "chart_canvas.h"

namespace kondiciogram {

namespace {

QImage LoadBackground()
{
    QImage image(QStringLiteral(":/chart/background.bmp"));
    // The committed picture is already exact; this keeps the canvas exact whatever a later asset holds.
    if (image.format() != QImage::Format_Indexed8 || image.colorTable() != ChartPalette())
        image = image.convertToFormat(QImage::Format_Indexed8, ChartPalette(), Qt::ThresholdDither);
    return image;
}

} // namespace

const QImage& Background()
{
    static const QImage background = LoadBackground();
    return background;
}

} // namespace kondiciogram
