// One result drawn onto the chart: texts and their cells, the six curves, palette exactness and repeated charts.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <cmath>
#include <numbers>
#include <set>

#include <QGuiApplication>
#include <QPalette>
#include <QtTest>

#include "background.h"
#include "chart_font.h"
#include "chart_test_support.h"
#include "draw_chart.h"
#include "table_row.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

// Checks drawn charts pixel by pixel against rows, columns, colours and text positions written out
// here, separately from the drawing code. Qt Test calls each `_data` slot first to fill a table,
// then runs the slot of the same name once per row, which picks up its values with QFETCH.
// Calculations travel in those tables, so the type is declared to Qt's metatype system. Most tests
// get their picture from DrawOn, at a fixed time of day unless a clock is passed. Grey backgrounds
// are used where white text cells must stand out, the real background where the whole chart
// counts.
Q_DECLARE_METATYPE(kondiciogram::TCalculation)

namespace {

// Periods, BaseRows, Bright and Dark share one index, the panel: 0 physical, 1 emotional, 2
// intellectual. Keep their order the same, or a curve is checked against another panel's colour or
// row.
constexpr std::array<int, 3> Periods{23, 28, 33};
constexpr std::array<int, 3> BaseRows{125, 254, 384};
constexpr std::array<QRgb, 3> Bright{qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 0, 0)};
constexpr std::array<QRgb, 3> Dark{qRgb(0, 0, 128), qRgb(0, 128, 0), qRgb(128, 0, 0)};

// Picture rows grow downwards, so the sine is subtracted and a positive phase value lies above the
// base row.
int ExpectedRow(int base, int t, int period)
{
    // Multiplying before dividing by the floating-point period keeps the fraction. For base 125, t
    // 1 and period 23 the sine term is 12.14, so 112.86 rounds to row 113.
    return int(std::nearbyint(base - std::sin(t * 2 * std::numbers::pi / period) * 45));
}

// Row of vertex k (0..35) of a curve starting at phase start.
int VertexRow(int panel, int start, int k)
{
    // Start 1 puts vertex 0 at t = 0, on the base row. Start -8 puts it at t = -9, which for panel
    // 0 is 125 + 28.4, row 153.
    return ExpectedRow(BaseRows[panel], start - 1 + k, Periods[panel]);
}

int VertexColumn(int k)
{
    // Vertices are 15 pixels apart, so k = 0 gives column 31 and k = 35 gives column 556.
    return 31 + 15 * k;
}

} // namespace

// Qt Test finds the test functions through the private slots, so a test moved out of that section
// no longer runs.
class DrawChartTest : public QObject {
    Q_OBJECT

private slots:
    void curveRow_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("t");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("row");
        QTest::newRow("phase 0 on the base row") << 125 << 0 << 23 << 125;
        QTest::newRow("whole period on the base row") << 254 << 28 << 28 << 254;
        // A quarter of the period, 7 of 28 days, is the full amplitude of 45 above the base: 254 -
        // 45 = 209. Three quarters, 21 days, is the same distance below: 384 + 45 = 429.
        QTest::newRow("crest of 28 days") << 254 << 7 << 28 << 209;
        QTest::newRow("trough of 28 days") << 384 << 21 << 28 << 429;
        QTest::newRow("first day of 23") << 125 << 1 << 23 << 113; // 125 - 12.14
        QTest::newRow("negative phase") << 125 << -1 << 23 << 137; // 125 + 12.14
        QTest::newRow("third day of 33") << 384 << 3 << 33 << 360; // 384 - 24.38
    }

    void curveRow()
    {
        QFETCH(int, base);
        QFETCH(int, t);
        QFETCH(int, period);
        QFETCH(int, row);
        // Compared with literal rows rather than with ExpectedRow, so that a mistake in this
        // file's own formula cannot hide one in CurveRow.
        QCOMPARE(CurveRow(base, t, period), row);
    }

    // Dark curves start at phase 0 and lie over the bright ones, which are shifted by the remainder.
    void curveVertices_data()
    {
        QTest::addColumn<TCalculation>("persons");
        QTest::addColumn<int>("panel");
        QTest::addColumn<int>("remainder");
        // In whole periods 906 is 39 * 23 + 9, 32 * 28 + 10 and 27 * 33 + 15. The sign matters,
        // because it decides which way the bright curve is shifted.
        const std::array<int, 3> workedRemainders{-9, -10, -15}; // 906 days between the births
        const char* names[] = {"physical", "emotional", "intellectual"};
        for (int p = 0; p < 3; ++p) {
            AddRow(qPrintable(QStringLiteral("worked example, %1").arg(names[p])), WorkedExampleCalculation(), p,
                   workedRemainders[p]);
            AddRow(qPrintable(QStringLiteral("identical dates, %1").arg(names[p])), IdenticalDates(), p, 0);
        }
    }

    void curveVertices()
    {
        QFETCH(TCalculation, persons);
        QFETCH(int, panel);
        QFETCH(int, remainder);
        const TAgreementResult& result = persons.agreement;
        // Checked before any pixel: the bright rows below are computed from this remainder, so a
        // wrong one would otherwise show up as a confusing colour mismatch.
        QCOMPARE(result.cycles[panel].remainder, remainder);
        const QImage image = DrawOn(Background(), persons);

        // Counts the bright vertices really compared, since those that share a row with the dark
        // curve are skipped.
        int brightSeen = 0;
        for (int k = 0; k < 36; ++k) {
            const int darkRow = VertexRow(panel, 1, k);
            // With remainder -9 the bright curve reaches phase 0 only at vertex 9, while the dark
            // one has it at vertex 0.
            const int brightRow = VertexRow(panel, remainder + 1, k);
            QCOMPARE(image.pixel(VertexColumn(k), darkRow), Dark[panel]);
            // An x-major curve covers one pixel per column, so only the dark vertex itself can hide a bright one.
            if (brightRow != darkRow) {
                QCOMPARE(image.pixel(VertexColumn(k), brightRow), Bright[panel]);
                ++brightSeen;
            }
        }

        // Columns 31 to 556, from the first vertex to the last, and 45 rows on each side of the
        // base row. The three panels' areas do not overlap.
        const QRect curveRows(31, BaseRows[panel] - 45, 526, 91);
        // With remainder 0 both curves take the same path and the dark one must hide the bright
        // one completely. Otherwise more than 20 of the 36 vertices must have been compared, so
        // the loop cannot pass by skipping nearly everything.
        if (remainder == 0) {
            QCOMPARE(CountColour(image, Bright[panel], curveRows), 0);
            QCOMPARE(result.cycles[panel].percent, 100);
        } else {
            QVERIFY(brightSeen > 20);
        }
        // One pixel per column for each curve, minus what the dark one covers of the bright one.
        QVERIFY(CountColour(image, Dark[panel], curveRows) >= 525);
    }

    void textCells_data()
    {
        QTest::addColumn<TCalculation>("persons");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QRgb>("colour");
        // Gives the top-left corner of a text whose cell ends just before column 530, at 7 pixels
        // a character. The 23 characters of the second name take 161 pixels and start at 369.
        const auto rightAligned = [](const QString& text, int y) { return QPoint(530 - 7 * int(text.size()), y); };
        const QRgb black = qRgb(0, 0, 0);
        const TCalculation worked = WorkedExampleCalculation();
        AddRow("first name", worked, QStringLiteral("Jan Novak"), QPoint(32, 0), black);
        AddRow("first birth", worked, QStringLiteral("nar. 12.5.1970"), QPoint(32, 16), black);
        const QString second = QStringLiteral("Eva Novakova (Kovacova)");
        AddRow("second name ends at 530", worked, second, rightAligned(second, 0), black);
        const QString secondBirth = QStringLiteral("nar. 3.11.1972");
        AddRow("second birth ends at 530", worked, secondBirth, rightAligned(secondBirth, 16), black);
        AddRow("time", worked, FormatProcessingTime(FixedTime()), QPoint(128, 38), qRgb(128, 0, 0));
        AddRow("overall percent", worked, QStringLiteral("19%"), QPoint(534, 38), qRgb(128, 0, 128));
        AddRow("physical rating", worked, QStringLiteral("Pomerne nizka zhoda -   21%"), QPoint(160, 174),
               qRgb(0, 0, 128));
        AddRow("emotional rating", worked, QStringLiteral("Pomerne nizka zhoda -   28%"), QPoint(192, 304),
               qRgb(0, 128, 0));
        AddRow("intellectual rating", worked, QStringLiteral("Extremne mala zhoda -   9%"), QPoint(208, 432),
               qRgb(128, 0, 0));

        const TCalculation same = IdenticalDates();
        AddRow("identical dates, full agreement", same, QStringLiteral("Uplna zhoda -   100%"), QPoint(208, 432),
               qRgb(128, 0, 0));
        AddRow("identical dates, overall", same, QStringLiteral("100%"), QPoint(534, 38), qRgb(128, 0, 128));

        // Only the names change, the agreement stays that of the worked example. Each accented
        // letter must count as one QString character, since the expected cell width is 7 times the
        // size.
        TCalculation accented = worked;
        accented.first.name = "Ľudmila Čížová";
        accented.first.maiden = "Šťastná";
        accented.second.name = "Ďurko Ňaňo";
        // With no maiden name the expected line has no parentheses at all.
        accented.second.maiden.clear();
        AddRow("diacritics, first name", accented, QStringLiteral("Ľudmila Čížová (Šťastná)"), QPoint(32, 0), black);
        AddRow("diacritics, second name", accented, QStringLiteral("Ďurko Ňaňo"),
               rightAligned(QStringLiteral("Ďurko Ňaňo"), 0), black);
    }

    // Each text: its white cell in the right place and size, and exactly the glyphs of the expected
    // text in its colour (compared with the same text drawn alone).
    void textCells()
    {
        QFETCH(TCalculation, persons);
        QFETCH(QString, text);
        QFETCH(QPoint, at);
        QFETCH(QRgb, colour);
        const QImage chart = DrawOn(GreyBackground(), persons);

        // The cell is 7 pixels wide per character and 14 high. The first name's nine characters
        // give 63 by 14.
        const QRect cell(at, QSize(7 * int(text.size()), 14));
        // One extra pixel on each side shows a cell drawn too large. Clipping to the picture is
        // needed for texts at row 0, where the row above does not exist.
        const QRect around = cell.adjusted(-1, -1, 1, 1) & chart.rect(); // texts and curves keep 2 px apart
        // Glyphs may overhang their cell by a pixel, as a bold D does on its left.
        QRect white;
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                const QRgb pixel = chart.pixel(x, y);
                if (pixel == qRgb(255, 255, 255))
                    white |= QRect(x, y, 1, 1);
                else if (cell.contains(x, y))
                    QCOMPARE(pixel, colour);
                else
                    QVERIFY(pixel == colour || pixel == GreyColour());
            }
        }
        // The bounding box of the white pixels must be the cell itself, so a cell that is shifted,
        // too small or too large fails.
        QCOMPARE(white, cell);
        // Rules out an empty white cell: there must be more than two coloured pixels per character
        // on average, over 18 for nine characters.
        QVERIFY(CountColour(chart, colour, cell) > 2 * int(text.size()));

        TChartCanvas alone;
        alone.Assign(GreyBackground());
        alone.SetFont(ChartFont());
        alone.SetFontColour(QColor(colour));
        alone.TextOut(at.x(), at.y(), text);
        // The checks so far would accept a wrong text of the same length. Comparing with the
        // expected text drawn alone catches that, including strokes that overhang the cell.
        QCOMPARE(chart.copy(around), alone.ToIndexed8().copy(around));
    }

    void timeFormatWithoutZone_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // In a Qt time format an unquoted t stands for the time zone. The spaces or parentheses
        // around it have to go with it, while a t inside quotes is literal text and stays.
        QTest::newRow("zone last") << QStringLiteral("HH:mm:ss t") << QStringLiteral("HH:mm:ss");
        QTest::newRow("zone first") << QStringLiteral("t HH:mm:ss") << QStringLiteral("HH:mm:ss");
        QTest::newRow("twelve hours") << QStringLiteral("h:mm:ss AP t") << QStringLiteral("h:mm:ss AP");
        QTest::newRow("zone in parentheses") << QStringLiteral("H:mm:ss (t)") << QStringLiteral("H:mm:ss");
        QTest::newRow("quoted t stays") << QStringLiteral("HH 'h' mm 'min' ss 's at' t")
                                        << QStringLiteral("HH 'h' mm 'min' ss 's at'");
        QTest::newRow("no zone") << QStringLiteral("HH:mm:ss") << QStringLiteral("HH:mm:ss");
    }

    void timeFormatWithoutZone()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(TimeFormatWithoutZone(format), expected);
    }

    void processingTime_data()
    {
        QTest::addColumn<QLocale>("locale");
        // The system row depends on the machine's settings. The named locales cover 12-hour and
        // 24-hour clocks and different orders of the parts on every machine.
        QTest::newRow("system") << QLocale::system();
        for (const char* name : {"C", "sk_SK", "cs_CZ", "en_US", "de_DE", "fr_CA", "es_ES", "zh_CN", "ko_KR"})
            QTest::newRow(name) << QLocale(QString::fromLatin1(name));
    }

    void processingTime()
    {
        QFETCH(QLocale, locale);
        // Hour, minute and second are three different two-digit numbers, so each can be searched
        // for without regard to order or padding. Ten in the morning also reads 10 on both 12-hour
        // and 24-hour clocks.
        const QString text = FormatProcessingTime(QTime(10, 37, 52), locale);
        QVERIFY2(text.contains(QStringLiteral("10")) && text.contains(QStringLiteral("37"))
                     && text.contains(QStringLiteral("52")),
                 qPrintable(text));
        // simplified() trims the ends and joins runs of white space, so equality shows that
        // removing the zone left no stray space behind.
        QCOMPARE(text, text.simplified());
        const QString zone = QDateTime::currentDateTime().timeZoneAbbreviation();
        QVERIFY2(!text.contains(zone) && !text.contains(QStringLiteral("UTC")) && !text.contains(QStringLiteral("GMT"))
                     && !text.contains(QStringLiteral("()")),
                 qPrintable(text));
    }

    // Antialiasing or a colour outside the drawing set would show up as colours nothing draws with.
    void onlyPaletteColours_data()
    {
        QTest::addColumn<TCalculation>("persons");
        QTest::newRow("worked example") << WorkedExampleCalculation();
        QTest::newRow("identical dates") << IdenticalDates();
        TCalculation accented = WorkedExampleCalculation();
        accented.first.name = "Ľubomír Ťažký";
        accented.second.name = "Žofia Čierna";
        accented.second.maiden = "Mäsiarová";
        QTest::newRow("diacritics") << accented;
    }

    void onlyPaletteColours()
    {
        QFETCH(TCalculation, persons);
        const QImage chart = DrawOn(Background(), persons);
        QCOMPARE(chart.size(), QSize(640, 480));
        QCOMPARE(chart.format(), QImage::Format_Indexed8);
        // The pixels are palette indexes, so the table must match as well: the same index under
        // another table would be another colour.
        QCOMPARE(chart.colorTable(), ChartPalette());

        // The colours a pixel may have are those used for drawing plus whatever the bare
        // background already contains.
        std::set<QRgb> allowed;
        for (const TColour colour : {clWhite, clBlack, clBlue, clNavy, clLime, clGreen, clRed, clMaroon, clPurple})
            allowed.insert(ToQRgb(colour));
        const QImage background = Background();
        for (int y = 0; y < background.height(); ++y)
            for (int x = 0; x < background.width(); ++x)
                allowed.insert(background.pixel(x, y));
        for (int y = 0; y < chart.height(); ++y)
            for (int x = 0; x < chart.width(); ++x)
                QVERIFY2(allowed.count(chart.pixel(x, y)) == 1, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
    }

    void longNames_data()
    {
        QTest::addColumn<TCalculation>("persons");
        QTest::addColumn<int>("secondWidth");
        TCalculation longSecond = WorkedExampleCalculation();
        longSecond.second.name = QStringLiteral("Wilhelmina ").repeated(9).toStdString();
        longSecond.second.maiden = "Kovacova-Novakova";
        // Nine times 11 characters make 99, and a space plus the maiden name in parentheses adds
        // 20. That is 833 pixels, so the cell would start at column -303.
        QTest::newRow("second name wider than 530 px") << longSecond << 7 * (99 + 20);
        TCalculation longFirst = WorkedExampleCalculation();
        longFirst.first.name = QStringLiteral("Maximilian ").repeated(8).toStdString();
        // The second name stays at 23 characters, 161 pixels, while the first has 88 characters
        // and would reach 32 + 616 = 648, past the picture's right edge.
        QTest::newRow("first name runs under the second") << longFirst << 161;
    }

    void longNames()
    {
        QFETCH(TCalculation, persons);
        QFETCH(int, secondWidth);
        const QImage chart = DrawOn(GreyBackground(), persons);
        const QString second = NameLine(persons.second);
        QCOMPARE(second.size() * 7, secondWidth);

        // The second name's cell, cut at the left edge if need be, is drawn last and covers the first.
        const QRect secondCell = QRect(530 - secondWidth, 0, secondWidth, 14) & chart.rect();
        // The cell must be opaque over its whole visible width, without any background left in it.
        QCOMPARE(CountColour(chart, GreyColour(), secondCell), 0);
        TChartCanvas alone;
        alone.Assign(GreyBackground());
        alone.SetFontColour(Qt::black);
        alone.TextOut(530 - secondWidth, 0, second);
        // Equality with the second name drawn alone shows that nothing of the first name comes
        // through.
        QCOMPARE(chart.copy(secondCell), alone.ToIndexed8().copy(secondCell));

        // Decides which case this row is: 648 for the long first name, cut to 640 below, but only
        // 95 for Jan Novak, where column 530 must still be background.
        const int firstEnd = 32 + 7 * int(NameLine(persons.first).size());
        if (firstEnd > 530) {
            // The first name goes on right of the second, up to the picture's edge.
            QCOMPARE(BoundsOfNot(chart, GreyColour(), QRect(530, 0, 110, 14)),
                     QRect(530, 0, std::min(firstEnd, 640) - 530, 14));
        } else {
            QCOMPARE(secondCell.left(), 0);
            QCOMPARE(chart.pixel(530, 5), GreyColour());
        }
    }

    // A theme sets the application's palette: a dark one, or a high-contrast one, makes the window text light
    // or even white. The chart keeps its own colours, so it is the chart drawn under the default palette.
    void themePaletteLeavesTheChartAlone_data()
    {
        QTest::addColumn<QPalette>("palette");
        QPalette dark(QColor(53, 53, 53));
        dark.setColor(QPalette::WindowText, QColor(238, 238, 236));
        dark.setColor(QPalette::Text, QColor(238, 238, 236));
        dark.setColor(QPalette::Base, QColor(45, 45, 45));
        QTest::newRow("dark theme") << dark;
        QPalette blackContrast(Qt::white, Qt::black);
        blackContrast.setColor(QPalette::WindowText, Qt::white);
        blackContrast.setColor(QPalette::Text, Qt::yellow);
        QTest::newRow("high contrast, white on black") << blackContrast;
        QPalette whiteContrast(Qt::black, Qt::white);
        whiteContrast.setColor(QPalette::WindowText, QColor(0, 0, 255));
        QTest::newRow("high contrast, blue text") << whiteContrast;
    }

    void themePaletteLeavesTheChartAlone()
    {
        QFETCH(QPalette, palette);
        // The palette belongs to the whole application, so it is saved here, and the reference
        // picture is drawn before it changes.
        const QPalette before = QGuiApplication::palette();
        const QImage expected = DrawOn(Background(), WorkedExampleCalculation());
        QGuiApplication::setPalette(palette);
        const QImage themed = DrawOn(Background(), WorkedExampleCalculation());
        const QImage plain = DrawOn(GreyBackground(), WorkedExampleCalculation());
        // Restored before the first comparison, because a failing QCOMPARE returns from the
        // function at once and would leave the theme set for the tests that follow.
        QGuiApplication::setPalette(before);
        QCOMPARE(themed, expected);
        // The names themselves are there, black.
        QVERIFY(CountColour(plain, qRgb(0, 0, 0), QRect(32, 0, 7 * 9, 14)) > 2 * 9);
    }

    void twoChartsInARow()
    {
        TChartCanvas canvas;
        canvas.Assign(Background());
        // The first chart differs from the second in both persons and time, so anything that
        // survives the new Assign shows up in the comparison with a chart drawn on a fresh canvas.
        DrawResultChart(canvas, WorkedExampleCalculation(), QTime(23, 59, 59));
        canvas.Assign(Background());
        DrawResultChart(canvas, IdenticalDates(), ProcessingTime(FixedClock()));
        QCOMPARE(canvas.ToIndexed8(), DrawOn(Background(), IdenticalDates()));
    }

    // Without a clock of its own the chart shows the system's time of day when it is drawn.
    void missingClockShowsTheSystemTime()
    {
        // The exact moment of drawing is unknown, so it is bracketed by two readings and each
        // whole second between them is tried.
        QTime before = QTime::currentTime();
        TChartCanvas canvas;
        canvas.Assign(Background());
        DrawResultChart(canvas, WorkedExampleCalculation(), ProcessingTime(TClock()));
        const QTime after = QTime::currentTime();
        if (after < before)
            before = QTime(0, 0); // midnight passed while drawing
        bool shown = false;
        // Starting on a whole second matters. From 10:37:52.900 to 10:37:53.100, steps from the
        // uncut time would go to 53.900 and miss second 53.
        for (QTime t = QTime(before.hour(), before.minute(), before.second()); t <= after && !shown; t = t.addSecs(1))
            shown = canvas.ToIndexed8() == DrawOn(Background(), WorkedExampleCalculation(), ClockAt(t));
        QVERIFY2(shown, "the chart does not show a time between the start and the end of the drawing");
    }

    // Leaves the worked example where a developer can look at it.
    void cleanupTestCase()
    {
        // Qt Test calls this after the last test, and a picture that cannot be saved counts as a
        // failure. The macro must expand to a plain string literal, because QStringLiteral adds a
        // prefix to it.
        QVERIFY(DrawOn(Background(), WorkedExampleCalculation()).save(QStringLiteral(KONDICIOGRAM_CHART_PNG), "PNG"));
    }
};

int main(int argc, char** argv)
{
    // Fonts and the application palette need a QGuiApplication, so it is created before the test
    // object and outlives it. The result of qExec becomes the exit code, which is 0 only if
    // nothing failed.
    QGuiApplication app(argc, argv);
    DrawChartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "draw_chart_test.moc"
