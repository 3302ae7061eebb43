// Compares a screenshot of the window in result mode with the chart drawn for the same field texts.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Usage: e2e_chart_check [--origin X,Y] [--scale R] [--times FIRST LAST] [--jpeg JPEG_OUT] [--picture PNG_OUT]
//                        SCREENSHOT EXPECTED_OUT DIFF_OUT FIELD1 ... FIELD10
// --scale: the screen's device pixel ratio, a decimal number such as 1, 1.25, 1.5 or 2. The window shows the
//   chart drawn at that density (ChartAtRatio; at 1 the 640 x 480 chart itself), so the screenshot's chart area
//   must hold that picture's device pixels exactly: a chart blown up into blocks, or scaled smoothly, fails.
// --origin: where the chart's top-left device pixel sits in the screenshot; by default the chart's place in the
//   window (16, 8) times the scale, rounded, as in a screenshot of the window's client area.
// The time of processing cannot be known in advance, so its cell is left out of the comparison; it must
// still hold some of the time's maroon text.
// --times: the calculation ran between these two moments (seconds since the epoch); the time shown must
//   then be one of those seconds, and EXPECTED_OUT is the chart at that second, equal to the screenshot in
//   every pixel. With it, --jpeg writes the JPEG the program saves of that chart and --picture the 640 x 480
//   picture that JPEG is made of, whatever the scale, to compare a saved file with.
// EXPECTED_OUT and DIFF_OUT are at the screen's density; DIFF_OUT marks each differing pixel in magenta.
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRectF>
#include <QTime>

#include <cmath>
#include <cstdio>
#include <optional>

#include "chart_geometry.h"
#include "chart_painter.h"
#include "chart_test_support.h"
#include "jpeg_save.h"
#include "window_layout.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: e2e_chart_check [--origin X,Y] [--scale R] [--times FIRST LAST] [--jpeg JPEG_OUT]\n"
                 "                       [--picture PNG_OUT] SCREENSHOT EXPECTED_OUT DIFF_OUT FIELD1 ... FIELD10\n");
    return 2;
}

// Far more than a calculation on screen takes, and a bound on the search for the time shown.
constexpr qint64 MaxTimeSpan = 600;
// No screen has a denser ratio, and a larger one would only be a typing error.
constexpr qreal MaxScale = 8;

// The chart of one calculation at one time, as the window shows it at this ratio.
class TExpectedChart {
public:
    TExpectedChart(const TCalculation& calculation, qreal ratio) : Calculation(calculation), Ratio(ratio) { }

    QImage At(const QTime& time) const { return Drawn(time, Ratio); }
    // The 640 x 480 chart, the picture the program saves.
    QImage Saved(const QTime& time) const { return Drawn(time, 1); }

private:
    QImage Drawn(const QTime& time, qreal ratio) const
    {
        return ChartAtRatio({Calculation, ProcessingTime(ClockAt(time))}, ratio).convertToFormat(QImage::Format_RGB32);
    }

    TCalculation Calculation;
    qreal Ratio;
};

bool SameIn(const QImage& a, const QImage& b, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

// Every pixel that differs between the two.
QRect Differing(const QImage& a, const QImage& b)
{
    QRect found;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                found |= QRect(x, y, 1, 1);
    return found;
}

bool WritePicture(const QImage& picture, const QString& file)
{
    if (picture.save(file))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);

    std::optional<QPoint> origin;
    qreal scale = 1;
    std::optional<std::pair<qint64, qint64>> times;
    QString jpegOut;
    QString pictureOut;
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
            // QString reads the number in the C locale, whatever the session's.
            scale = args.takeFirst().toDouble(&ok);
            ok = ok && scale >= 1 && scale <= MaxScale;
        } else if (option == QLatin1String("--times") && args.size() >= 2) {
            bool okFirst = false, okLast = false;
            const qint64 first = args.takeFirst().toLongLong(&okFirst);
            const qint64 last = args.takeFirst().toLongLong(&okLast);
            times = std::pair(first, last);
            ok = okFirst && okLast && times->first <= times->second && times->second - times->first <= MaxTimeSpan;
        } else if (option == QLatin1String("--jpeg") && !args.isEmpty()) {
            jpegOut = args.takeFirst();
        } else if (option == QLatin1String("--picture") && !args.isEmpty()) {
            pictureOut = args.takeFirst();
        } else {
            ok = false;
        }
        if (!ok)
            return Usage();
    }
    if (args.size() != 13 || ((!jpegOut.isEmpty() || !pictureOut.isEmpty()) && !times))
        return Usage();
    const QStringList f = args.mid(3);
    const auto s = [&f](int i) { return f[i].toStdString(); };
    const TFieldTexts fields{s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), s(8), s(9)};
    TInputRecord record;
    const std::optional<TCalculation> calculation = Calculate(record, fields);
    if (!calculation) {
        std::fprintf(stderr, "the field texts do not give two valid dates\n");
        return 2;
    }
    const TExpectedChart chart(*calculation, scale);
    // In the C locale, as it was given, whatever the session's locale makes of printf's numbers.
    const QString scaleText = QString::number(scale);

    // The time cell: on the 640 x 480 chart as wide as the time text (fixed width in this monospaced font) and as
    // high as a line, at the screen's density that rectangle scaled and taken outward to whole device pixels; and
    // at either, every pixel that changes between a few different times.
    const QTime sampleTimes[] = {QTime(0, 0, 0), QTime(12, 34, 56), QTime(23, 59, 59), QTime(8, 18, 28)};
    TChartCanvas measure;
    const QRect chartTimeCell(TimeAt.x, TimeAt.y, measure.TextWidth(FormatProcessingTime(sampleTimes[2])),
                              measure.TextHeight());
    QRect timeCell =
        QRectF(QRectF(chartTimeCell).topLeft() * scale, QRectF(chartTimeCell).size() * scale).toAlignedRect();
    QImage expected = chart.At(sampleTimes[0]);
    for (const QTime& time : sampleTimes)
        timeCell |= Differing(chart.At(time), expected);
    timeCell &= expected.rect();

    const QImage screenshot = QImage(args[0]).convertToFormat(QImage::Format_RGB32);
    if (screenshot.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[0]));
        return 2;
    }
    const QPoint chartOrigin = origin.value_or((QPointF(PictureRect.topLeft()) * scale).toPoint());
    if (!screenshot.rect().contains(QRect(chartOrigin, expected.size()))) {
        std::fprintf(stderr, "screenshot %dx%d is too small for the chart of %dx%d device pixels at %d,%d (scale %s)\n",
                     screenshot.width(), screenshot.height(), expected.width(), expected.height(), chartOrigin.x(),
                     chartOrigin.y(), qPrintable(scaleText));
        return 1;
    }
    // The chart area as the screen shows it, one screenshot pixel a device pixel.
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
    std::printf("chart area at scale %s, %dx%d device pixels at %d,%d: %d differing pixels outside the time cell "
                "(%d,%d %dx%d), %d time-text pixels\n",
                qPrintable(scaleText), expected.width(), expected.height(), chartOrigin.x(), chartOrigin.y(), differing,
                timeCell.x(), timeCell.y(), timeCell.width(), timeCell.height(), timeTextPixels);
    bool passed = differing == 0 && timeTextPixels > 0;

    if (times) {
        std::optional<QTime> shownTime;
        for (qint64 second = times->first; second <= times->second && !shownTime; ++second) {
            const QTime time = QDateTime::fromSecsSinceEpoch(second).time();
            const QImage candidate = chart.At(time);
            if (SameIn(candidate, shown, timeCell)) {
                shownTime = time;
                expected = candidate;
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
            const TEncodeResult encoded = EncodeChartJpeg(chart.Saved(*shownTime));
            QFile file(jpegOut);
            if (!encoded.ok || !file.open(QIODevice::WriteOnly) || file.write(encoded.jpeg) != encoded.jpeg.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(jpegOut));
                return 2;
            }
        }
        if (shownTime && !pictureOut.isEmpty() && !WritePicture(chart.Saved(*shownTime), pictureOut))
            return 2;
    }
    if (!WritePicture(expected, args[1]))
        return 2;
    diff.save(args[2]);
    return passed ? 0 : 1;
}
