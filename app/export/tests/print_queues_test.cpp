// Printing on real CUPS queues of a private scheduler: the default queue prints the page, a refusing queue
// and a missing default end in an error and print nothing.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_print.h"

#include "chart_test_support.h"
#include "print_check.h"
#include "print_queues.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>

using namespace kondiciogram;
using namespace kondiciogram::test;

class PrintQueuesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void printsOnTheDefaultQueue();
    void refusingQueueIsAnError();
    void refusingDefaultQueueIsAnError();
    void noDefaultPrinterIsAnError();
};

void PrintQueuesTest::initTestCase()
{
    QVERIFY2(!CupsDir().isEmpty(), "run this test through testing/with-cups.sh");
}

// Every case starts from the queues as the scheduler set them up, whatever the case before changed.
void PrintQueuesTest::init()
{
    QString output;
    QVERIFY2(ResetPrintQueues(true, &output), qPrintable(output));
    QCOMPARE(QPrinterInfo::defaultPrinterName(), AcceptingQueue);
    QCOMPARE(PrintedFiles(), QStringList());
}

void PrintQueuesTest::printsOnTheDefaultQueue()
{
    const QString pdf = QDir(CupsOutput()).filePath(QStringLiteral("out.pdf"));
    const TResultChart chart = WorkedExampleChart();

    const TPrintResult result = PrintChart(chart);

    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY2(WaitForCompletePdf(pdf, 30), "the queue wrote no complete PDF within 30 s");
    // The same printer as PrintChart sets it up tells where the chart must be.
    QPrinter same(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    same.setPageSize(QPrinterInfo::defaultPrinter().defaultPageSize());
    QCOMPARE(same.pageLayout().pageSize().id(), QPageSize::A4);
    const QString problem = CheckPrintedChart(pdf, chart, ExpectedChartInPoints(same));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void PrintQueuesTest::refusingQueueIsAnError()
{
    const QPrinterInfo refusing = QPrinterInfo::printerInfo(RefusingQueue);
    QVERIFY(!refusing.isNull());
    QPrinter printer(refusing, QPrinter::HighResolution);

    const TPrintResult result = PrintChart(WorkedExampleChart(), printer);

    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(RefusingQueue) && result.error.contains("not accepting jobs"),
             qPrintable(result.error));
    QCOMPARE(PrintedFiles(), QStringList());
}

// The default queue exists but refuses every job: an error naming the queue and CUPS's reason, nothing printed.
void PrintQueuesTest::refusingDefaultQueueIsAnError()
{
    QString output;
    QVERIFY2(SetDefaultQueue(RefusingQueue, &output), qPrintable(output));
    QCOMPARE(QPrinterInfo::defaultPrinterName(), RefusingQueue);

    const TPrintResult result = PrintChart(WorkedExampleChart());

    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(RefusingQueue) && result.error.contains("not accepting jobs"),
             qPrintable(result.error));
    QVERIFY2(result.error.contains("Nic sa nevytlacilo"), qPrintable(result.error));
    QCOMPARE(PrintedFiles(), QStringList());
}

void PrintQueuesTest::noDefaultPrinterIsAnError()
{
    QString output;
    QVERIFY2(ResetPrintQueues(false, &output), qPrintable(output));
    // Queues exist, so Qt alone would have printed on one of them.
    QCOMPARE(QPrinterInfo::availablePrinterNames().size(), 2);
    QVERIFY(QPrinterInfo::defaultPrinter().isNull());

    const TPrintResult result = PrintChart(WorkedExampleChart());

    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains("nie je nastavena predvolena tlaciaren"), qPrintable(result.error));
    QString jobs;
    QVERIFY2(Run(QStringLiteral("lpstat"), {"-W", "all", "-o"}, &jobs), qPrintable(jobs));
    QCOMPARE(jobs.trimmed(), QString());
    QCOMPARE(PrintedFiles(), QStringList());
}

QTEST_MAIN(PrintQueuesTest)
#include "print_queues_test.moc"
