// Printing onto a PDF printer: the page layout, and the printed page read back with poppler.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_print.h"

#include "chart_test_support.h"
#include "print_check.h"
#include "table_row.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace kondiciogram;
using namespace kondiciogram::test;

// Checks ChartPrintRect's arithmetic on bare page sizes, then drives PrintChart with a QPrinter
// that writes a PDF into a temporary folder. Qt Test runs a slot once per row of the _data slot
// named after it, and QFETCH finds values by column name, so the two must spell them alike. The
// success test reads the PDF back and compares it with the chart that was printed; the failure
// test wants an error naming the path, and no file.
class ChartPrintTest : public QObject {
    Q_OBJECT

private slots:
    void printRect_data();
    void printRect();
    void stretchesIntoTheUpperHalf_data();
    void stretchesIntoTheUpperHalf();
    void failurePrintsNothing_data();
    void failurePrintsNothing();
};

void ChartPrintTest::printRect_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QRect>("expected"); // left, top, right, bottom as in the layout table
    // The rectangle keeps 150 pixels from the page's left, top and right edges and from its
    // middle, whatever the resolution: 9317 - 150 = 9167, and 12833 / 2 = 6416 whole pixels, less
    // 150, gives 6266.
    QTest::newRow("A4 printable area at 1200 dpi") << QSize(9317, 12833) << QRect(QPoint(150, 150), QPoint(9167, 6266));
    QTest::newRow("A4 at 300 dpi") << QSize(2480, 3508) << QRect(QPoint(150, 150), QPoint(2330, 1604));
    // 1001 / 2 is cut to 500, and 500 - 150 = 350; rounding up would give 351.
    QTest::newRow("odd height rounds half down") << QSize(1000, 1001) << QRect(QPoint(150, 150), QPoint(850, 350));
    QTest::newRow("small page at 72 dpi") << QSize(420, 700) << QRect(QPoint(150, 150), QPoint(270, 200));
}

void ChartPrintTest::printRect()
{
    QFETCH(QSize, page);
    QFETCH(QRect, expected);
    const QRect rect = ChartPrintRect(page.width(), page.height());
    // QRect's right() and bottom() are the last pixel inside; the table's edges lie one beyond.
    QCOMPARE(rect.left(), expected.left());
    QCOMPARE(rect.top(), expected.top());
    QCOMPARE(rect.left() + rect.width(), expected.right());
    QCOMPARE(rect.top() + rect.height(), expected.bottom());
}

void ChartPrintTest::stretchesIntoTheUpperHalf_data()
{
    QTest::addColumn<QPageSize>("pageSize");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QMarginsF>("margins"); // points
    QTest::addColumn<bool>("landscapeBefore");
    AddRow("A4 at 1200 dpi with margins", QPageSize(QPageSize::A4), 1200, QMarginsF(18, 36, 18, 36), false);
    AddRow("A4 at 300 dpi without margins", QPageSize(QPageSize::A4), 300, QMarginsF(), false);
    AddRow("small A6 page at 600 dpi", QPageSize(QPageSize::A6), 600, QMarginsF(10, 10, 10, 10), false);
    AddRow("landscape printer is turned to portrait", QPageSize(QPageSize::A4), 300, QMarginsF(), true);
}

void ChartPrintTest::stretchesIntoTheUpperHalf()
{
    QFETCH(QPageSize, pageSize);
    QFETCH(int, dpi);
    QFETCH(QMarginsF, margins);
    QFETCH(bool, landscapeBefore);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath("page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(dpi);
    printer.setPageSize(pageSize);
    printer.setPageMargins(margins, QPageLayout::Point);
    // Turned before the call, so that PrintChart itself has to bring the page back to portrait.
    if (landscapeBefore)
        printer.setPageOrientation(QPageLayout::Landscape);
    const TResultChart chart = WorkedExampleChart();

    const TPrintResult result = PrintChart(chart, printer);

    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    // The expected place is computed after printing, from the layout PrintChart left on the
    // printer; an empty string means the page matched.
    const QString problem = CheckPrintedChart(pdf, chart, ExpectedChartInPoints(printer));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void ChartPrintTest::failurePrintsNothing_data()
{
    QTest::addColumn<QString>("output"); // relative to a temporary folder
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("reason");
    // A7 at 72 dpi is 297 pixels high, so the bottom edge would be 148 - 150 = -2, above the top
    // edge at 150. At 300 dpi the page is about 1240 pixels high and the chart fits, so there the
    // missing folder stops the job.
    QTest::newRow("page too small for the margins") << "page.pdf" << 72 << "prilis mala";
    QTest::newRow("job cannot be started") << "missing/page.pdf" << 300 << "nepodarilo zacat";
}

void ChartPrintTest::failurePrintsNothing()
{
    QFETCH(QString, output);
    QFETCH(int, dpi);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(output));
    printer.setResolution(dpi);
    printer.setPageSize(QPageSize(QPageSize::A7)); // 74 x 105 mm: 209 x 297 pixels at 72 dpi

    const TPrintResult result = PrintChart(WorkedExampleChart(), printer);

    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    QVERIFY2(result.error.contains(dir.filePath(output)), qPrintable(result.error));
    // In the 72 dpi row the folder exists, so a file begun before the size was checked would show
    // here.
    QVERIFY(!QFileInfo::exists(dir.filePath(output)));
}

QTEST_MAIN(ChartPrintTest)
#include "chart_print_test.moc"
