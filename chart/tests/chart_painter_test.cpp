// The chart at other densities: the 640 x 480 chart itself at ratio 1, above it the same chart drawn at the density,
// every text and line where the ratio puts it, in the chart's own colours.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <set>

#include <QPainter>
#include <QtTest>

#include "background.h"
#include "chart_painter.h"
#include "chart_test_support.h"
#include "dense_chart.h"
#include "table_row.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

Q_DECLARE_METATYPE(kondiciogram::TCalculation)

namespace {

std::set<QRgb> ColoursOf(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y));
    return colours;
}

// How many device pixels of colour run through (x, y) along a row (across a column's line) or a column.
int RunLength(const QImage& image, QPoint at, QRgb colour, bool alongRow)
{
    const auto is = [&](QPoint p) { return image.rect().contains(p) && image.pixel(p) == colour; };
    if (!is(at))
        return 0;
    const QPoint step = alongRow ? QPoint(1, 0) : QPoint(0, 1);
    QPoint first = at, last = at;
    while (is(first - step))
        first -= step;
    while (is(last + step))
        last += step;
    return alongRow ? last.x() - first.x() + 1 : last.y() - first.y() + 1;
}

} // namespace

class ChartPainterTest : public QObject {
    Q_OBJECT

private slots:
    void atRatioOneTheChartItself()
    {
        const TResultChart chart = WorkedExampleChart();
        const QImage picture = ChartAtRatio(chart, 1);
        QCOMPARE(picture.devicePixelRatio(), 1.0);
        QCOMPARE(picture.convertToFormat(QImage::Format_RGB32),
                 DrawOn(Background(), chart.calculation).convertToFormat(QImage::Format_RGB32));
    }

    void inPlaceAtTheDensity_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<TCalculation>("calculation");
        AddRow("125 %", qreal(1.25), WorkedExampleCalculation());
        AddRow("150 %", qreal(1.5), WorkedExampleCalculation());
        AddRow("200 %", qreal(2), WorkedExampleCalculation());
        AddRow("300 %", qreal(3), WorkedExampleCalculation());
        AddRow("175 %", qreal(1.75), WorkedExampleCalculation());
        AddRow("150 %, identical dates", qreal(1.5), IdenticalDates());
        AddRow("150 %, a second name past the left edge", qreal(1.5),
               CalculationOf({"1", "1", "1990", "A", "", "2", "2", "1991", std::string(80, 'W'), "Kovacova"}));
    }

    // Every colour of the 640 x 480 chart, reduced back from the dense one by area, within a chart pixel of its place
    // (two in the background's labels, whose glyphs are another font's); the texts' ends within two device pixels
    // and the curves' points within one and a half of the ratio times their places; and nothing of the 640 x 480
    // chart blown up.
    void inPlaceAtTheDensity()
    {
        QFETCH(qreal, ratio);
        QFETCH(TCalculation, calculation);
        const TResultChart chart{calculation, FixedTime()};
        const QImage exact = ChartAtRatio(chart, 1);
        const QImage dense = ChartAtRatio(chart, ratio);

        QCOMPARE(dense.devicePixelRatio(), ratio);
        QCOMPARE(dense.size(), QSize(int(std::ceil(640 * ratio)), int(std::ceil(480 * ratio))));
        QCOMPARE(ColoursOf(dense), ColoursOf(exact));
        const QString misplaced =
            CompareWithChart(TChartCoverage(dense, QRectF(QPointF(), QSizeF(640, 480) * ratio)), exact, &chart);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        const QString drifted = CompareTextsAndCurves(dense, ratio, exact, chart);
        QVERIFY2(drifted.isEmpty(), qPrintable(drifted));

        const QImage blownUp = exact.scaled(dense.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                   .convertToFormat(QImage::Format_RGB32);
        const QImage shown = dense.convertToFormat(QImage::Format_RGB32);
        const QRect name(QPointF(32 * ratio, 0).toPoint(), QSizeF(63 * ratio, 14 * ratio).toSize());
        int differing = 0;
        for (int y = name.top(); y <= name.bottom(); ++y)
            for (int x = name.left(); x <= name.right(); ++x)
                differing += shown.pixel(x, y) != blownUp.pixel(x, y) ? 1 : 0;
        QVERIFY2(differing * 10 > name.width() * name.height() / 10,
                 qPrintable(QStringLiteral("the first name differs from the blown-up chart in only %1 device pixels")
                                .arg(differing)));
    }

    void linesWholeDevicePixels_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("width");
        AddRow("125 %", qreal(1.25), 1);
        AddRow("150 %", qreal(1.5), 2);
        AddRow("200 %", qreal(2), 2);
        AddRow("250 %", qreal(2.5), 3);
        AddRow("300 %", qreal(3), 3);
    }

    // A line of one chart pixel is the ratio rounded wide, along a row and down a column alike.
    void linesWholeDevicePixels()
    {
        QFETCH(qreal, ratio);
        QFETCH(int, width);
        const QImage dense = ChartAtRatio(WorkedExampleChart(), ratio).convertToFormat(QImage::Format_RGB32);
        const QRgb black = qRgb(0, 0, 0);
        // The upper header rule, where nothing else is; the first panel's vertical axis between its top and the
        // first tick.
        const auto device = [ratio](double x, double y) {
            return QPoint(int(std::floor(x * ratio)), int(std::floor(y * ratio)));
        };
        const QPoint rule = device(300.5, HeaderRules[0] + 0.5);
        const QPoint axis = device(AxisX + 0.5, AxisRows[0] - 48 + 0.5);
        QCOMPARE(RunLength(dense, rule, black, false), width);
        QCOMPARE(RunLength(dense, axis, black, true), width);
    }

    void backgroundAtTheDensity_data()
    {
        QTest::addColumn<qreal>("ratio");
        AddRow("125 %", qreal(1.25));
        AddRow("150 %", qreal(1.5));
        AddRow("200 %", qreal(2));
        AddRow("300 %", qreal(3));
    }

    // Drawn from its shapes, the background is the committed picture's, at the density.
    void backgroundAtTheDensity()
    {
        QFETCH(qreal, ratio);
        QImage dense(QSize(640, 480) * ratio, QImage::Format_RGB32);
        dense.setDevicePixelRatio(ratio);
        dense.fill(Qt::white);
        QPainter painter(&dense);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        PaintBackground(painter, std::round(ratio) / ratio);
        painter.end();
        QCOMPARE(ColoursOf(dense), ColoursOf(Background()));
        const QString misplaced =
            CompareWithChart(TChartCoverage(dense, QRectF(QPointF(), QSizeF(640, 480) * ratio)), Background());
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    }

    // On paper each axis is stretched on its own: the same chart, in the same places of the stretched rectangle.
    void stretchedAsOnPaper()
    {
        const TResultChart chart = WorkedExampleChart();
        const QSizeF stretch(3.2, 2.9);
        QImage page(QSizeF(640 * stretch.width(), 480 * stretch.height()).toSize(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.scale(stretch.width(), stretch.height());
        PaintChart(painter, chart, 1);
        painter.end();
        const QString misplaced =
            CompareWithChart(TChartCoverage(page, QRectF(QPointF(), page.size())), ChartAtRatio(chart, 1), &chart);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    }
};

QTEST_MAIN(ChartPainterTest)
#include "chart_painter_test.moc"
