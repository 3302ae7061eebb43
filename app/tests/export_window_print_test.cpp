// Printing from the window with real key events on the queues of a private scheduler: Tlac prints the chart on
// the default queue, and a refusing queue ends in an error box.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QtTest>

#include <memory>

#include "form1.h"
#include "print_queues.h"
#include "window_driver.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

class ExportWindowPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printOnDefaultQueue();
    void printRefusedByQueue();

private:
    // Shift+Tab from Novy reaches Tlac.
    void FocusTlac();
    void VerifyStillResult();

    std::unique_ptr<TForm1> form;
};

void ExportWindowPrintTest::initTestCase()
{
    QVERIFY2(!CupsDir().isEmpty(), "run this test through scripts/with-cups.sh");
}

void ExportWindowPrintTest::init()
{
    QString output;
    QVERIFY2(ResetPrintQueues(true, &output), qPrintable(output));
    form = OpenWindow();
    QVERIFY(form);
    QTRY_COMPARE(FocusedName(), QStringLiteral("Input1"));
    Calculate(WorkedExample);
    QTRY_COMPARE(FocusedName(), QStringLiteral("Novy"));
}

void ExportWindowPrintTest::cleanup()
{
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
    QTRY_COMPARE(FocusedName(), QStringLiteral("Tlac"));
}

void ExportWindowPrintTest::printOnDefaultQueue()
{
    QCOMPARE(QPrinterInfo::defaultPrinterName(), AcceptingQueue);
    const QString pdf = QDir(CupsOutput()).filePath(QStringLiteral("out.pdf"));

    FocusTlac();
    TModalScript script;
    PressKey(Qt::Key_Return);

    QCOMPARE(script.unexpected, 0);
    VerifyStillResult();
    QVERIFY2(WaitForCompletePdf(pdf, 30), "the queue wrote no complete PDF within 30 s");
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.contains("/Image"));
}

void ExportWindowPrintTest::printRefusedByQueue()
{
    QString output;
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

QTEST_MAIN(ExportWindowPrintTest)
#include "export_window_print_test.moc"
