// Compares a screenshot of the window in result mode with the chart drawn for the same field texts.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Usage: e2e_chart_check SCREENSHOT EXPECTED_OUT DIFF_OUT FIELD1 ... FIELD10
// The chart sits at (16, 8) in the window. The time of processing cannot be known in advance, so
// its cell is left out of the comparison; it must still hold some of the time's maroon text.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QTime>

#include <cstdio>

#include "chart_font.h"
#include "chart_test_support.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 14) {
        std::fprintf(stderr, "usage: e2e_chart_check SCREENSHOT EXPECTED_OUT DIFF_OUT FIELD1 ... FIELD10\n");
        return 2;
    }
    const QStringList f = args.mid(4);
    const auto s = [&f](int i) { return f[i].toStdString(); };
    const TFieldTexts fields{s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), s(8), s(9)};
    TInputRecord record;
    if (!Calculate(record, fields)) {
        std::fprintf(stderr, "the field texts do not give two valid dates\n");
        return 2;
    }

    // The time cell: as wide as the time text (fixed width in this monospaced font), as high as a line,
    // and covering every pixel that changes between a few different times.
    const QTime times[] = {QTime(0, 0, 0), QTime(12, 34, 56), QTime(23, 59, 59), QTime(8, 18, 28)};
    const QImage expected = ChartOfFields(fields, ClockAt(times[0]));
    TChartCanvas measure;
    QRect timeCell(128, 38, measure.TextWidth(FormatProcessingTime(times[2])), QFontMetrics(ChartFont()).height());
    for (const QTime& time : times) {
        const QImage other = ChartOfFields(fields, ClockAt(time));
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (other.pixel(x, y) != expected.pixel(x, y))
                    timeCell |= QRect(x, y, 1, 1);
    }
    if (!expected.save(args[2])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
        return 2;
    }

    const QImage screenshot = QImage(args[1]).convertToFormat(QImage::Format_RGB32);
    if (screenshot.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 2;
    }
    const QPoint chartOrigin(16, 8);
    if (!screenshot.rect().contains(QRect(chartOrigin, expected.size()))) {
        std::fprintf(stderr, "screenshot %dx%d is too small for the chart\n", screenshot.width(), screenshot.height());
        return 1;
    }
    const QImage shown = screenshot.copy(QRect(chartOrigin, expected.size()));

    QImage diff = shown.copy();
    int differing = 0;
    int timeTextPixels = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (timeCell.contains(x, y)) {
                timeTextPixels += shown.pixel(x, y) == ToQRgb(TimeColour);
                continue;
            }
            if (shown.pixel(x, y) != expected.pixel(x, y)) {
                ++differing;
                diff.setPixel(x, y, qRgb(255, 0, 255));
            }
        }
    }
    diff.save(args[3]);
    std::printf("chart area: %d differing pixels outside the time cell (%d,%d %dx%d), %d time-text pixels\n", differing,
                timeCell.x(), timeCell.y(), timeCell.width(), timeCell.height(), timeTextPixels);
    return differing == 0 && timeTextPixels > 0 ? 0 : 1;
}
