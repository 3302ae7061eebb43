// Reading a printed PDF back with poppler: one portrait page with the chart stretched into its rectangle.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chart_print.h"
#include "test_chart.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

namespace kondiciogram::test {

inline constexpr int Frame = 6;       // Black frame round the test chart, in chart pixels.
inline constexpr int RenderDpi = 150; // Resolution at which the printed PDF is read back.

// The chart with a black frame, 8 bits per pixel like the program's, so that the rendered page shows exactly where its
// edges went.
inline QImage FramedChart()
{
    QImage chart = ChartLikeImage().convertToFormat(QImage::Format_RGB32);
    QPainter painter(&chart);
    const QRect all = chart.rect();
    painter.fillRect(QRect(0, 0, all.width(), Frame), Qt::black);
    painter.fillRect(QRect(0, all.height() - Frame, all.width(), Frame), Qt::black);
    painter.fillRect(QRect(0, 0, Frame, all.height()), Qt::black);
    painter.fillRect(QRect(all.width() - Frame, 0, Frame, all.height()), Qt::black);
    painter.end();
    return chart.convertToFormat(QImage::Format_Indexed8, Palette332(), Qt::ThresholdDither);
}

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

// Reads one printed PDF back and checks that it is one portrait page with `chart` stretched into `expected`
// (points) and nothing else on it. Returns what is wrong, or an empty string.
inline QString CheckPrintedPage(const QString& pdfPath, const QImage& chart, const QRectF& expected)
{
    QFile pdfFile(pdfPath);
    if (!pdfFile.open(QIODevice::ReadOnly))
        return "no printed file " + pdfPath;
    const QByteArray pdf = pdfFile.readAll();
    if (!pdf.startsWith("%PDF-"))
        return "the printed file is not a PDF";
    if (pdf.contains("/DCTDecode"))
        return "the chart was re-compressed as JPEG inside the PDF";

    QString info;
    if (!Run("pdfinfo", {pdfPath}, &info))
        return "pdfinfo failed: " + info;
    if (!info.contains(QRegularExpression("Pages:\\s+1\\n")))
        return "not exactly one page:\n" + info;

    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    QString out;
    if (!Run("pdftoppm", {"-r", QString::number(RenderDpi), "-png", "-singlefile", pdfPath, prefix}, &out)) {
        return "pdftoppm failed: " + out;
    }
    const QImage page = QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
    if (page.isNull())
        return "pdftoppm wrote no page";
    if (page.width() >= page.height())
        return "the page is not portrait";

    const double scale = RenderDpi / 72.0;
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

    // Chart coordinates to page pixels: stretched independently in x and y.
    const auto toPage = [&](double cx, double cy) {
        return QPoint(int(where.x() + cx * where.width() / chart.width()),
                      int(where.y() + cy * where.height() / chart.height()));
    };
    // The frame runs along all four edges of the rectangle.
    for (int i = 1; i < 20; ++i) {
        const double t = i / 20.0;
        const QPoint points[] = {
            toPage(t * chart.width(), Frame / 2.0), toPage(t * chart.width(), chart.height() - Frame / 2.0),
            toPage(Frame / 2.0, t * chart.height()), toPage(chart.width() - Frame / 2.0, t * chart.height())};
        for (const QPoint& p : points) {
            if (!IsDark(page.pixel(p)))
                return QString("the chart's frame is missing at (%1,%2)").arg(p.x()).arg(p.y());
        }
    }
    for (const TBlock& block : ChartBlocks()) {
        const QRgb want = chart.pixel(block.rect.center());
        for (const QPoint& c :
             {block.rect.center(), block.rect.topLeft() + QPoint(10, 10), block.rect.bottomRight() - QPoint(10, 10)}) {
            const QPoint p = toPage(c.x() + 0.5, c.y() + 0.5);
            if (ColourDistance(page.pixel(p), want) > 40) {
                return QString("block %1 is %2 at (%3,%4)")
                    .arg(QColor(want).name(), QColor(page.pixel(p)).name())
                    .arg(p.x())
                    .arg(p.y());
            }
        }
    }
    return {};
}

} // namespace kondiciogram::test
