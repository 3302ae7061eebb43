// Compares a screenshot of the window in result mode with the chart drawn for the same field texts.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Usage: e2e_chart_check [--origin X,Y] [--scale N] [--times FIRST LAST] [--jpeg JPEG_OUT]
//                        SCREENSHOT EXPECTED_OUT DIFF_OUT FIELD1 ... FIELD10
// --origin: where the chart's top-left pixel sits in the screenshot, in the screenshot's pixels; by default
//   (16, 8) times the scale, as in a screenshot of the window's client area.
// --scale: the screen's device pixel ratio; each chart pixel must be shown as an N x N block of exactly its
//   colour, so a chart that the window scaled smoothly (blurred) fails.
// The time of processing cannot be known in advance, so its cell is left out of the comparison; it must
// still hold some of the time's maroon text.
// --times: the calculation ran between these two moments (seconds since the epoch); the time shown must
//   then be one of those seconds, and EXPECTED_OUT is the chart at that second, equal to the screenshot in
//   every pixel. --jpeg writes the JPEG the program saves of that chart, to compare a saved file with.
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QTime>

#include <cstdio>
#include <optional>

#include "chart_font.h"
#include "chart_test_support.h"
#include "jpeg_save.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: e2e_chart_check [--origin X,Y] [--scale N] [--times FIRST LAST] [--jpeg JPEG_OUT]\n"
                         "                       SCREENSHOT EXPECTED_OUT DIFF_OUT FIELD1 ... FIELD10\n");
    return 2;
}

// Far more than a calculation on screen takes, and a bound on the search for the time shown.
constexpr qint64 MaxTimeSpan = 600;

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);

    std::optional<QPoint> origin;
    int scale = 1;
    std::optional<std::pair<qint64, qint64>> times;
    QString jpegOut;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        bool ok = true;
        if (option == QLatin1String("--origin") && !args.isEmpty()) {
            const QStringList xy = args.takeFirst().split(QLatin1Char(','));
            bool okX = false, okY = false;
            if (xy.size() == 2)
                origin = QPoint(xy[0].toInt(&okX), xy[1].toInt(&okY));
            ok = okX && okY;
        } else if (option == QLatin1String("--scale") && !args.isEmpty()) {
            scale = args.takeFirst().toInt(&ok);
            ok = ok && scale >= 1;
        } else if (option == QLatin1String("--times") && args.size() >= 2) {
            bool okFirst = false, okLast = false;
            const qint64 first = args.takeFirst().toLongLong(&okFirst);
            const qint64 last = args.takeFirst().toLongLong(&okLast);
            times = std::pair(first, last);
            ok = okFirst && okLast && times->first <= times->second && times->second - times->first <= MaxTimeSpan;
        } else if (option == QLatin1String("--jpeg") && !args.isEmpty()) {
            jpegOut = args.takeFirst();
        } else {
            ok = false;
        }
        if (!ok)
            return Usage();
    }
    if (args.size() != 13 || (!jpegOut.isEmpty() && !times))
        return Usage();
    const QStringList f = args.mid(3);
    const auto s = [&f](int i) { return f[i].toStdString(); };
    const TFieldTexts fields{s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), s(8), s(9)};
    TInputRecord record;
    if (!Calculate(record, fields)) {
        std::fprintf(stderr, "the field texts do not give two valid dates\n");
        return 2;
    }

    // The time cell: as wide as the time text (fixed width in this monospaced font), as high as a line,
    // and covering every pixel that changes between a few different times.
    const QTime sampleTimes[] = {QTime(0, 0, 0), QTime(12, 34, 56), QTime(23, 59, 59), QTime(8, 18, 28)};
    QImage expected = ChartOfFields(fields, ClockAt(sampleTimes[0]));
    TChartCanvas measure;
    QRect timeCell(128, 38, measure.TextWidth(FormatProcessingTime(sampleTimes[2])),
                   QFontMetrics(ChartFont()).height());
    for (const QTime& time : sampleTimes) {
        const QImage other = ChartOfFields(fields, ClockAt(time));
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (other.pixel(x, y) != expected.pixel(x, y))
                    timeCell |= QRect(x, y, 1, 1);
    }

    const QImage screenshot = QImage(args[0]).convertToFormat(QImage::Format_RGB32);
    if (screenshot.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[0]));
        return 2;
    }
    const QPoint chartOrigin = origin.value_or(QPoint(16, 8) * scale);
    if (!screenshot.rect().contains(QRect(chartOrigin, expected.size() * scale))) {
        std::fprintf(stderr, "screenshot %dx%d is too small for the chart at %d,%d, scale %d\n", screenshot.width(),
                     screenshot.height(), chartOrigin.x(), chartOrigin.y(), scale);
        return 1;
    }
    // Each chart pixel as the screen shows it: the top-left pixel of its block, and whether the whole block
    // holds exactly that colour.
    QImage shown(expected.size(), QImage::Format_RGB32);
    int blurredPixels = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QPoint block = chartOrigin + QPoint(x, y) * scale;
            const QRgb colour = screenshot.pixel(block);
            bool uniform = true;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    uniform = uniform && screenshot.pixel(block + QPoint(dx, dy)) == colour;
            blurredPixels += uniform ? 0 : 1;
            shown.setPixel(x, y, uniform ? colour : qRgb(255, 0, 255));
        }
    }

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
    std::printf("chart area: %d differing pixels outside the time cell (%d,%d %dx%d), %d time-text pixels", differing,
                timeCell.x(), timeCell.y(), timeCell.width(), timeCell.height(), timeTextPixels);
    if (scale > 1)
        std::printf(", %d of the %dx%d blocks not of one colour", blurredPixels, scale, scale);
    std::printf("\n");
    bool passed = differing == 0 && timeTextPixels > 0 && blurredPixels == 0;

    if (times) {
        std::optional<QTime> shownTime;
        for (qint64 second = times->first; second <= times->second && !shownTime; ++second) {
            const QTime time = QDateTime::fromSecsSinceEpoch(second).time();
            if (ChartOfFields(fields, ClockAt(time)).copy(timeCell) == shown.copy(timeCell)) {
                shownTime = time;
                expected = ChartOfFields(fields, ClockAt(time));
            }
        }
        if (shownTime) {
            std::printf("time of processing shown: %s\n", qPrintable(shownTime->toString(QStringLiteral("HH:mm:ss"))));
        } else {
            std::printf("the time cell shows none of the %lld seconds of the calculation\n",
                        times->second - times->first + 1);
            passed = false;
        }
        if (shownTime && !jpegOut.isEmpty()) {
            const TEncodeResult encoded = EncodeChartJpeg(expected);
            QFile file(jpegOut);
            if (!encoded.ok || !file.open(QIODevice::WriteOnly) || file.write(encoded.jpeg) != encoded.jpeg.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(jpegOut));
                return 2;
            }
        }
    }
    if (!expected.save(args[1])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[1]));
        return 2;
    }
    diff.save(args[2]);
    return passed ? 0 : 1;
}
