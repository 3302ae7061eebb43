// Loads the background picture that is embedded into the chart library.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "background.h"

#include <future>

#include <QImageReader>

#include "chart_canvas.h"

namespace kondiciogram {

namespace {

QImage LoadBackground()
{
    // Read by Qt's own BMP reader alone: asking the image plugins first would load every one of them from disk.
    QImageReader reader(QStringLiteral(":/chart/background.bmp"), "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    // The committed picture is already exact; this keeps the canvas exact whatever a later asset holds.
    if (image.format() != QImage::Format_Indexed8 || image.colorTable() != ChartPalette())
        image = image.convertToFormat(QImage::Format_Indexed8, ChartPalette(), Qt::ThresholdDither);
    return image;
}

std::future<QImage>& Loading()
{
    static std::future<QImage> loading;
    return loading;
}

} // namespace

void StartLoadingBackground()
{
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    if (!Loading().valid())
        Loading() = std::async(std::launch::async, LoadBackground);
#endif
}

const QImage& Background()
{
    static const QImage background = Loading().valid() ? Loading().get() : LoadBackground();
    return background;
}

} // namespace kondiciogram
