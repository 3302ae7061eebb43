// Saves one chart-like picture to the given path through the program's own save, and nothing else: a process
// small and single-threaded enough that its system calls can be traced and counted exactly.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Usage: save_chart_once PATH   Exits 0 when saved; else prints the error and exits 1.
#include "jpeg_save.h"

#include <QImage>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_chart_once PATH\n");
        return 2;
    }
    // Built pixel by pixel: no painter, no conversion, so no thread of Qt's takes part.
    QImage chart(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < chart.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(chart.scanLine(y));
        for (int x = 0; x < chart.width(); ++x)
            line[x] = (x / 40 + y / 30) % 3 == 0 ? qRgb(0, 0, 255)
                      : (x + y) % 97 == 0        ? qRgb(0, 0, 0)
                                                 : qRgb(255, 255, 255);
    }
    const kondiciogram::TSaveResult saved = kondiciogram::SaveChartJpeg(chart, QString::fromLocal8Bit(argv[1]));
    if (!saved.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(saved.error));
        return 1;
    }
    return 0;
}
