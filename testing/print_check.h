// Reading a printed PDF back with poppler: one portrait page with the chart stretched into its rectangle.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chart_painter.h"
#include "chart_print.h"
#include "dense_chart.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kondiciogram::test {

inline constexpr int RenderDpi = 150; // Resolution at which the printed PDF is read back.
// Page pixels a chart pixel at least, where the printed chart is held against the 640 x 480 one.
inline constexpr double PagePixelsPerChartPixel = 3.5;

// Where the chart must be on the paper, in points, from the printer's own page in device pixels.
inline QRectF ExpectedChartInPoints(const QPrinter& printer)
{
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const QRect chart = ChartPrintRect(page.width(), page.height()).translated(page.topLeft());
    const double toPoints = 72.0 / printer.resolution();
    return QRectF(chart.x() * toPoints, chart.y() * toPoints, chart.width() * toPoints, chart.height() * toPoints);
}

// Runs a program to its end within 30 s; its output and errors go to *output.
inline bool Run(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok =
        process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    *output = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    return ok;
}

inline bool IsWhite(QRgb pixel)
{
    return qRed(pixel) >= 240 && qGreen(pixel) >= 240 && qBlue(pixel) >= 240;
}
inline bool IsDark(QRgb pixel)
{
    return qGray(pixel) < 100;
}
inline int ColourDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Reads one printed PDF back and checks that it is one portrait page with the chart of `result` stretched into
// `expected` (points) and nothing else on it: its texts as text, no picture of it, and every colour of the 640 x 480
// chart in its place there (dense_chart.h). Returns what is wrong, or an empty string.
inline QString CheckPrintedChart(const QString& pdfPath, const TResultChart& result, const QRectF& expected)
{
    QFile pdfFile(pdfPath);
    if (!pdfFile.open(QIODevice::ReadOnly))
        return "no printed file " + pdfPath;
    const QByteArray pdf = pdfFile.readAll();
    if (!pdf.startsWith("%PDF-"))
        return "the printed file is not a PDF";

    QString info;
    if (!Run("pdfinfo", {pdfPath}, &info))
        return "pdfinfo failed: " + info;
    if (!info.contains(QRegularExpression("Pages:\\s+1\\n")))
        return "not exactly one page:\n" + info;
    QString images;
    if (!Run("pdfimages", {"-list", pdfPath}, &images))
        return "pdfimages failed: " + images;
    // Its header and the rule under it.
    if (images.trimmed().split(QLatin1Char('\n')).size() > 2)
        return "the page holds pictures, where the chart is drawn:\n" + images;

    // Every text the chart draws is text on the page, as the page's own words.
    QString words;
    if (!Run("pdftotext", {"-layout", pdfPath, "-"}, &words))
        return "pdftotext failed: " + words;
    const auto tidy = [](QString text) { return text.simplified(); };
    words = tidy(words);
    TRecordingSurface drawn;
    DrawResultChart(drawn, result.calculation, result.processed);
    for (const TRecordingSurface::TText& text : drawn.Texts) {
        if (!words.contains(tidy(text.text)))
            return QString("the page's text lacks \"%1\":\n%2").arg(text.text, words);
    }

    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    QString out;
    // Without smoothing, so that the page holds the chart's own colours and nothing between them.
    const double inches = std::min(expected.width() / ChartWidth, expected.height() / ChartHeight) / 72.0;
    const int dpi = int(std::ceil(PagePixelsPerChartPixel / inches));
    if (!Run("pdftoppm",
             {"-r", QString::number(dpi), "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdfPath, prefix},
             &out)) {
        return "pdftoppm failed: " + out;
    }
    const QImage page = QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
    if (page.isNull())
        return "pdftoppm wrote no page";
    if (page.width() >= page.height())
        return "the page is not portrait";

    const double scale = dpi / 72.0;
    const QRectF where(expected.x() * scale, expected.y() * scale, expected.width() * scale, expected.height() * scale);
    const QRectF outside = where.adjusted(-2, -2, 2, 2);
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (!outside.contains(x + 0.5, y + 0.5) && !IsWhite(page.pixel(x, y))) {
                return QString("ink outside the chart's rectangle at (%1,%2), rectangle %3,%4 %5x%6 px")
                    .arg(x)
                    .arg(y)
                    .arg(where.x())
                    .arg(where.y())
                    .arg(where.width())
                    .arg(where.height());
            }
        }
    }
    const QString misplaced = CompareWithChart(TChartCoverage(page, where), ChartAtRatio(result, 1), &result);
    if (!misplaced.isEmpty())
        return "the page's chart is not the chart stretched into its rectangle:\n" + misplaced;
    return {};
}

} // namespace kondiciogram::test
