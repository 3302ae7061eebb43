// Printing when the printing system fails under the program: the scheduler goes away after the printer was set up.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_print.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>

#include "chart_test_support.h"
#include "print_queues.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

class PrintFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void schedulerStoppedBeforeTheJob();
};

void PrintFaultsTest::initTestCase()
{
    QVERIFY2(!CupsDir().isEmpty(), "run this test through testing/with-cups.sh");
    QCOMPARE(QPrinterInfo::defaultPrinterName(), AcceptingQueue);
}

// The printer was set up while the scheduler ran, then the scheduler went away before the job was sent;
// afterwards a fresh print finds no printer at all. Both end in an error, never in a silent success.
void PrintFaultsTest::schedulerStoppedBeforeTheJob()
{
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    QVERIFY(!target.isNull());
    QPrinter printer(target, QPrinter::HighResolution);
    printer.setPageSize(target.defaultPageSize());
    QString why;
    QVERIFY2(StopScheduler(&why), qPrintable(why));

    const TPrintResult lost = PrintChart(WorkedExampleChart(), printer);
    qInfo("printer set up, scheduler stopped: ok=%d, \"%s\"", lost.ok, qPrintable(lost.error));
    QVERIFY(!lost.ok);
    QVERIFY2(lost.error.contains(AcceptingQueue) && lost.error.contains("Nic sa nevytlacilo"), qPrintable(lost.error));

    const TPrintResult none = PrintChart(WorkedExampleChart());
    qInfo("scheduler stopped, fresh print: ok=%d, \"%s\"", none.ok, qPrintable(none.error));
    QVERIFY(!none.ok);
    QVERIFY2(!none.error.isEmpty() && none.error.contains("Nic sa nevytlacilo"), qPrintable(none.error));
    QCOMPARE(PrintedFiles(), QStringList());
}

QTEST_MAIN(PrintFaultsTest)
#include "print_faults_test.moc"
