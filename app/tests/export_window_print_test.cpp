// Printing from the window with real key events on the queues of a private scheduler: Tlac prints the chart on
// the default queue, and a refusing queue ends in an error box.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "form1.h"
#include "print_check.h"
#include "print_queues.h"
#include "window_driver.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

// Runs each test on a fresh window that already shows the worked example's chart: the queues are
// reset, the window opened and the chart calculated before the test, and the window destroyed
// after it. A test moves the focus from Novy to Tlac, sets up a TModalScript for the boxes it
// expects, and only then presses Enter. What was printed is judged from out.pdf in the queue's
// output folder, or from that folder's list of files.
class ExportWindowPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printOnDefaultQueue();
    void printRefusedByQueue();
    void printUnderADarkTheme();

private:
    // Shift+Tab from Novy reaches Tlac.
    void FocusTlac();
    void VerifyStillResult();

    std::unique_ptr<TForm1> form;
};

// A failed check here makes QtTest skip the test functions, so none of them runs without the
// private scheduler.
void ExportWindowPrintTest::initTestCase()
{
    QVERIFY2(!CupsDir().isEmpty(), "run this test through testing/with-cups.sh");
}

void ExportWindowPrintTest::init()
{
    QString output;
    QVERIFY2(ResetPrintQueues(true, &output), qPrintable(output));
    form = OpenWindow();
    QVERIFY(form);
    QTRY_COMPARE_WITH_TIMEOUT(FocusedName(), QStringLiteral("Input1"), SettleMs);
    Calculate(WorkedExample);
    // Novy holding the focus is the sign that the calculation is done, and the place FocusTlac
    // steps back from.
    QTRY_COMPARE_WITH_TIMEOUT(FocusedName(), QStringLiteral("Novy"), SettleMs);
}

void ExportWindowPrintTest::cleanup()
{
    // QtTest uses one object for all the tests, so without this the old window would still be open
    // while the next init opens its own.
    form.reset();
}

void ExportWindowPrintTest::FocusTlac()
{
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(FocusedName(), QStringLiteral("Tlac"));
}

void ExportWindowPrintTest::VerifyStillResult()
{
    QVERIFY(Control(*form, "Image")->isVisible());
    QVERIFY(!Control(*form, "Spust")->isVisible());
    // Polled, because the focus may come back to Tlac only after pending events are handled.
    QTRY_COMPARE_WITH_TIMEOUT(FocusedName(), QStringLiteral("Tlac"), SettleMs);
}

void ExportWindowPrintTest::printOnDefaultQueue()
{
    QCOMPARE(QPrinterInfo::defaultPrinterName(), AcceptingQueue);
    const QString pdf = QDir(CupsOutput()).filePath(QStringLiteral("out.pdf"));

    FocusTlac();
    // A script without steps: any box that appears counts as unexpected.
    TModalScript script;
    PressKey(Qt::Key_Return);

    QCOMPARE(script.unexpected, 0);
    VerifyStillResult();
    // The queue writes the file on its own, after the key press has returned.
    QVERIFY2(WaitForCompletePdf(pdf, 30), "the queue wrote no complete PDF within 30 s");
    // The calculation the window made, drawn at the printer's resolution.
    QPrinter same(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    same.setPageSize(QPrinterInfo::defaultPrinter().defaultPageSize());
    same.setPageOrientation(QPageLayout::Portrait);
    const QString problem = CheckPrintedChart(pdf, form->ResultChart(), ExpectedChartInPoints(same));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void ExportWindowPrintTest::printRefusedByQueue()
{
    QString output;
    // The window is already open here, so the box naming this queue also shows that the default is
    // looked up at printing, not at opening.
    QVERIFY2(SetDefaultQueue(RefusingQueue, &output), qPrintable(output));
    QCOMPARE(QPrinterInfo::defaultPrinterName(), RefusingQueue);

    FocusTlac();
    TModalScript script({PressInBox(Qt::Key_Return)});
    PressKey(Qt::Key_Return);

    QVERIFY(script.Done());
    QCOMPARE(script.unexpected, 0);
    QCOMPARE(script.seen.size(), 1);
    VerifyErrorBox(script.seen[0], QMessageBox::Critical, {RefusingQueue, QStringLiteral("Nic sa nevytlacilo")});
    QCOMPARE(PrintedFiles(), QStringList());
    VerifyStillResult();
}

// A theme whose text is light changes nothing on the page: the chart's own colours are printed, the names in
// black on their white cells.
void ExportWindowPrintTest::printUnderADarkTheme()
{
    const QString pdf = QDir(CupsOutput()).filePath(QStringLiteral("out.pdf"));
    QTemporaryDir pages;
    QVERIFY(pages.isValid());
    const QPalette before = QGuiApplication::palette();
    QImage printed[2];
    // The first pass prints the chart from init under the default palette; the second calculates
    // it anew after the palette has changed.
    for (int look = 0; look < 2; ++look) {
        if (look == 1) {
            QPalette dark(QColor(53, 53, 53));
            dark.setColor(QPalette::WindowText, QColor(238, 238, 236));
            QGuiApplication::setPalette(dark);
            PressKey(Qt::Key_Return); // Novy
            Calculate(WorkedExample);
            QTRY_COMPARE_WITH_TIMEOUT(FocusedName(), QStringLiteral("Novy"), SettleMs);
        }
        FocusTlac();
        TModalScript script;
        PressKey(Qt::Key_Return);
        QCOMPARE(script.unexpected, 0);
        QVERIFY2(WaitForCompletePdf(pdf, 30), "the queue wrote no complete PDF within 30 s");
        const QString prefix = pages.filePath(QStringLiteral("page-%1").arg(look));
        QString output;
        QVERIFY2(Run(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(RenderDpi), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), pdf, prefix},
                     &output),
                 qPrintable(output));
        // Both passes print to the same path, so a page left here could satisfy the second wait at
        // once.
        QVERIFY(QFile::remove(pdf));
        printed[look] = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!printed[look].isNull());
        PressKey(Qt::Key_Tab); // back to Novy
    }
    // The palette belongs to the whole application; it is put back before the comparison, whose
    // failure would leave the function.
    QGuiApplication::setPalette(before);
    QVERIFY2(printed[1] == printed[0], "the page printed under the dark theme differs from the default one");

    // The first name's cell on the page: black glyphs among white.
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    const QRectF chart = ExpectedChartInPoints(printer);
    const double scale = RenderDpi / 72.0;
    // The cell is 63 x 14 at (32, 0) on the 640 x 480 chart. On a chart 480 points wide its left
    // edge lies 32 * 480 / 640 = 24 points in, then scaled to pixels.
    const QRect cell(int((chart.x() + 32 * chart.width() / 640) * scale), int(chart.y() * scale),
                     int(63 * chart.width() / 640 * scale), int(14 * chart.height() / 480 * scale));
    int dark = 0, white = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            dark += IsDark(printed[1].pixel(x, y)) ? 1 : 0;
            white += IsWhite(printed[1].pixel(x, y)) ? 1 : 0;
        }
    // For a cell of 100 x 20 pixels this asks for more than 100 dark and more than 1000 white;
    // light glyphs would miss the first.
    QVERIFY2(dark > cell.width() * cell.height() / 20 && white > cell.width() * cell.height() / 2,
             qPrintable(QStringLiteral("the name's cell holds %1 dark and %2 white pixels").arg(dark).arg(white)));
}

QTEST_MAIN(ExportWindowPrintTest)
#include "export_window_print_test.moc"
