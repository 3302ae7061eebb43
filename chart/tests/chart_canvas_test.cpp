// The palette canvas: the 3-3-2 palette, GDI-style lines, text cells and the round trip to the indexed picture.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdlib>

#include <QtTest>

#include "chart_canvas.h"
#include "chart_font.h"
#include "chart_test_support.h"
#include "table_row.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

// Draws on a TChartCanvas in memory and checks the pixels read back from it. Qt Test runs the
// private slots as tests, and a slot with a _data partner runs once for each row added there. The
// drawing tests follow one path: a fresh canvas, a background and a pen or font colour where
// needed, the drawing call, then ToIndexed8, whose pixels are compared or counted. No state passes
// between tests. The exact colour comparisons hold only for colours that are palette entries,
// which the palette tests pin down.
class ChartCanvasTest : public QObject {
    Q_OBJECT

private slots:
    // The index packs the levels as red * 32 + green * 4 + blue. An intensity of 128 is level 4 in
    // red and green but level 2 in blue, so purple is 4 * 32 + 2 = 130.
    void paletteIndexRule_data()
    {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("index");
        QTest::newRow("black") << qRgb(0, 0, 0) << 0;
        QTest::newRow("white") << qRgb(255, 255, 255) << 255;
        QTest::newRow("blue") << qRgb(0, 0, 255) << 3;
        QTest::newRow("navy") << qRgb(0, 0, 128) << 2;
        QTest::newRow("lime") << qRgb(0, 255, 0) << 7 * 4;
        QTest::newRow("green") << qRgb(0, 128, 0) << 4 * 4;
        QTest::newRow("red") << qRgb(255, 0, 0) << 7 * 32;
        QTest::newRow("maroon") << qRgb(128, 0, 0) << 4 * 32;
        QTest::newRow("purple") << qRgb(128, 0, 128) << 4 * 32 + 2;
        QTest::newRow("dark red of the third label") << qRgb(160, 0, 0) << 5 * 32;
        QTest::newRow("legend blue") << qRgb(64, 64, 255) << 2 * 32 + 2 * 4 + 3;
        // Red and green 100 fall to 96, level 3, while the coarser blue scale takes 100 up to 128,
        // level 2, so the index is 96 + 12 + 2 = 110.
        QTest::newRow("off-palette grey goes to the nearest level") << qRgb(100, 100, 100) << 3 * 32 + 3 * 4 + 2;
    }

    void paletteIndexRule()
    {
        QFETCH(QRgb, colour);
        QFETCH(int, index);
        QCOMPARE(ChartPalette().size(), 256);
        QCOMPARE(ChartPaletteIndex(colour), index);
    }

    void everyPaletteEntryMapsToItself()
    {
        // The round trip can hold for all 256 indices only if no two entries share a colour; a
        // duplicate would map back to one index and fail at the other.
        for (int i = 0; i < 256; ++i)
            QCOMPARE(ChartPaletteIndex(ChartPalette()[i]), i);
    }

    void imageIsIndexedWithThePalette()
    {
        TChartCanvas canvas;
        const QImage image = canvas.ToIndexed8();
        QCOMPARE(image.size(), QSize(640, 480));
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(image.colorTable(), ChartPalette());
        // An untouched canvas is white in all 307200 pixels. lineTo depends on this, because it
        // takes every pixel that is not white for part of the line.
        QCOMPARE(CountColour(image, qRgb(255, 255, 255), image.rect()), 640 * 480);
    }

    void assignCopiesTheBackgroundExactly()
    {
        TChartCanvas canvas;
        canvas.Assign(Background());
        QCOMPARE(canvas.ToIndexed8(), Background());

        // A picture of another size still gives the fixed chart size.
        canvas.Assign(PlainBackground(qRgb(0, 0, 128)).copy(0, 0, 100, 50));
        const QImage image = canvas.ToIndexed8();
        QCOMPARE(image.size(), QSize(640, 480));
        // The small picture covers columns 0 to 99 and rows 0 to 49, so (99, 49) is its last pixel
        // and (100, 49) the first column beyond it.
        QCOMPARE(image.pixel(99, 49), qRgb(0, 0, 128));
        QCOMPARE(image.pixel(100, 49), qRgb(255, 255, 255));
    }

    void lineTo_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("right") << QPoint(10, 10) << QPoint(25, 10);
        QTest::newRow("left") << QPoint(25, 10) << QPoint(10, 10);
        QTest::newRow("down") << QPoint(10, 10) << QPoint(10, 30);
        QTest::newRow("up") << QPoint(10, 30) << QPoint(10, 10);
        QTest::newRow("diagonal") << QPoint(10, 10) << QPoint(20, 20);
        QTest::newRow("curve-like falling segment") << QPoint(31, 125) << QPoint(46, 113);
        QTest::newRow("curve-like rising segment") << QPoint(46, 113) << QPoint(61, 125);
        QTest::newRow("steep") << QPoint(100, 100) << QPoint(97, 140);
        // This line has 30 steps, but x reaches 639 at step 9, where y is 476, so ten pixels are
        // expected and the end point is not read.
        QTest::newRow("leaving the picture") << QPoint(630, 470) << QPoint(660, 490);
    }

    // Scans the whole picture instead of only the expected path, so stray pixels fail too. The
    // distance check keeps pixels near the ideal line, and the count then rules out gaps and
    // doubled pixels.
    void lineTo()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        TChartCanvas canvas;
        canvas.SetPenColour(QColor(0, 0, 255));
        canvas.MoveTo(from.x(), from.y());
        canvas.LineTo(to.x(), to.y());
        const QImage image = canvas.ToIndexed8();

        const int dx = to.x() - from.x();
        const int dy = to.y() - from.y();
        // A line takes one pixel per step of its longer axis. A row whose two points coincide
        // would make this zero and break the divisions below.
        const int steps = std::max(std::abs(dx), std::abs(dy));
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel == qRgb(255, 255, 255))
                    continue;
                QCOMPARE(pixel, qRgb(0, 0, 255));
                ++drawn;
                // On the ideal line within half a pixel across the major axis.
                const bool xMajor = std::abs(dx) >= std::abs(dy);
                // The divisor keeps its sign, so a line drawn left or up also runs from 0 at its
                // start to 1 at its end.
                const double along = xMajor ? double(x - from.x()) / dx : double(y - from.y()) / dy;
                QVERIFY(along >= 0.0 && along <= 1.0);
                const double across = xMajor ? from.y() + along * dy - y : from.x() + along * dx - x;
                QVERIFY2(std::abs(across) <= 0.5, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            }
        }
        const QRect inside = image.rect();
        int expected = 0;
        for (int i = 0; i <= steps; ++i) {
            // Both ends count, so a line wholly inside gives steps + 1 points: 16 for the one from
            // (10, 10) to (25, 10).
            const QPoint p(from.x() + int(std::lround(double(i) * dx / steps)),
                           from.y() + int(std::lround(double(i) * dy / steps)));
            expected += inside.contains(p) ? 1 : 0;
        }
        QCOMPARE(drawn, expected);
        QCOMPARE(image.pixel(from), qRgb(0, 0, 255));
        // An end outside the picture has no pixel to read.
        if (inside.contains(to))
            QCOMPARE(image.pixel(to), qRgb(0, 0, 255));
    }

    void polylinePaintsEveryVertex()
    {
        TChartCanvas canvas;
        canvas.SetPenColour(QColor(128, 0, 0));
        canvas.MoveTo(31, 100);
        canvas.LineTo(46, 90);
        canvas.LineTo(61, 100);
        const QImage image = canvas.ToIndexed8();
        QCOMPARE(image.pixel(31, 100), qRgb(128, 0, 0));
        QCOMPARE(image.pixel(46, 90), qRgb(128, 0, 0));
        QCOMPARE(image.pixel(61, 100), qRgb(128, 0, 0));
        // Both segments are wider than high, so they paint one pixel per column. Columns 31 to 61
        // make 31, with the shared vertex at 46 counted once.
        QCOMPARE(CountColour(image, qRgb(128, 0, 0), image.rect()), 31);
    }

    void penAndFontColoursAreSnappedToThePalette()
    {
        TChartCanvas canvas;
        canvas.Assign(GreyBackground());
        canvas.SetPenColour(QColor(100, 100, 100));
        canvas.MoveTo(0, 300);
        canvas.LineTo(10, 300);
        canvas.SetFontColour(QColor(250, 10, 130));
        canvas.TextOut(0, 0, QStringLiteral("W"));
        const QImage image = canvas.ToIndexed8();
        // The pen's 100, 100, 100 becomes the nearest entry, and the font's 250, 10, 130 becomes
        // 255, 0, 128 in the next check.
        QCOMPARE(image.pixel(0, 300), qRgb(96, 96, 128));
        QVERIFY(CountColour(image, qRgb(255, 0, 128), QRect(0, 0, 7, 14)) > 0);
    }

    void textCell_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("cell");
        // Six letters of 7 pixels make the cell 42 wide and 14 high.
        AddRow("inside", QPoint(10, 20), QStringLiteral("Ab (c)"), QRect(10, 20, 42, 14));
        // Of the 14 x 14 cell, 5 columns and 3 rows lie outside, leaving 9 x 11.
        AddRow("cut at the left and top", QPoint(-5, -3), QStringLiteral("Wq"), QRect(0, 0, 9, 11));
        AddRow("cut at the right and bottom", QPoint(630, 472), QStringLiteral("gWg"), QRect(630, 472, 10, 8));
        // The text is 770 pixels wide and starts 700 to the left, so its last ten letters must
        // still appear.
        AddRow("far left of the picture", QPoint(-700, 0), QStringLiteral("W").repeated(110), QRect(0, 0, 70, 14));
    }

    void textCell()
    {
        QFETCH(QPoint, at);
        QFETCH(QString, text);
        QFETCH(QRect, cell);
        TChartCanvas canvas;
        canvas.Assign(GreyBackground());
        canvas.SetFontColour(QColor(0, 0, 128));
        QCOMPARE(canvas.TextHeight(), 14);
        QCOMPARE(canvas.TextWidth(text), 7 * int(text.size()));
        canvas.TextOut(at.x(), at.y(), text);
        const QImage image = canvas.ToIndexed8();
        // The bounds alone would miss holes in the cell. The counts below close that gap: white
        // and ink together must fill its whole area.
        QCOMPARE(BoundsOfNot(image, GreyColour(), image.rect()), cell);
        QCOMPARE(CountColour(image, qRgb(255, 255, 255), cell) + CountColour(image, qRgb(0, 0, 128), cell),
                 cell.width() * cell.height());
        QVERIFY(CountColour(image, qRgb(0, 0, 128), cell) > 0);
    }

    void fontIsAlwaysDrawnWithoutAntialiasing()
    {
        QFont smooth = ChartFont();
        // This replaces the strategy set by ChartFont, so the NoAntialias flag found later must
        // come from SetFont.
        smooth.setStyleStrategy(QFont::PreferAntialias);
        smooth.setPixelSize(30);
        TChartCanvas canvas;
        canvas.Assign(GreyBackground());
        canvas.SetFont(smooth);
        QVERIFY(canvas.Font().styleStrategy() & QFont::NoAntialias);
        canvas.SetFontColour(QColor(128, 0, 128));
        canvas.TextOut(0, 0, QStringLiteral("Oval sweep"));
        // A smoothed edge would map to palette entries between purple and white.
        const QImage image = canvas.ToIndexed8();
        // The cell is measured after SetFont, so it follows the 30 pixel font and not the 7 x 14
        // cell of the other tests.
        const QRect cell(0, 0, canvas.TextWidth(QStringLiteral("Oval sweep")), canvas.TextHeight());
        QCOMPARE(CountColour(image, qRgb(255, 255, 255), cell) + CountColour(image, qRgb(128, 0, 128), cell),
                 cell.width() * cell.height());
    }
};

int main(int argc, char** argv)
{
    // Qt's font handling needs the application object, so it must exist before a test draws or
    // measures text.
    QGuiApplication app(argc, argv);
    ChartCanvasTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "chart_canvas_test.moc"
