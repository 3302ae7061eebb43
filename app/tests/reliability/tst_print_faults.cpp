// Printing when the printing system fails under the program: a default queue that refuses jobs, a scheduler gone.
#include "chart_print.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTest>

#include <csignal>

#include "background.h"

using namespace kondiciogram;

namespace {

QString CupsDir() { return qEnvironmentVariable("KONDICIOGRAM_CUPS_DIR"); }

QStringList OutputFiles() { return QDir(CupsDir() + "/output").entryList(QDir::Files); }

bool Run(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0;
    *output = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    return ok;
}

// Running and not yet a zombie waiting for its parent.
bool Alive(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) != "Z";
}

// Stops the fixture's scheduler by the process id it wrote, and waits until it is gone.
bool StopScheduler(QString* why)
{
    QFile pidFile(CupsDir() + "/cupsd.pid");
    if (!pidFile.open(QIODevice::ReadOnly)) {
        *why = "no pid file in " + CupsDir();
        return false;
    }
    const pid_t pid = pidFile.readAll().trimmed().toInt();
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (pid <= 0 || !comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "cupsd") {
        *why = QStringLiteral("process %1 is not the scheduler").arg(pid);
        return false;
    }
    ::kill(pid, SIGTERM);
    QDeadlineTimer deadline(10000);
    while (Alive(pid) && !deadline.hasExpired())
        QTest::qWait(50);
    if (Alive(pid)) {
        *why = QStringLiteral("scheduler %1 did not stop").arg(pid);
        return false;
    }
    return true;
}

QImage Chart() { return Background(); }

} // namespace

class PrintFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void refusingDefaultQueue();
    void schedulerStoppedBeforeTheJob();
};

void PrintFaultsTest::initTestCase()
{
    QVERIFY2(!CupsDir().isEmpty(), "needs the private CUPS scheduler of the reliability_cups fixture");
    QCOMPARE(QPrinterInfo::defaultPrinterName(), QStringLiteral("kondiciogram-test"));
}

// The default queue exists but refuses every job: an error naming the queue and CUPS's reason, nothing printed.
void PrintFaultsTest::refusingDefaultQueue()
{
    QString output;
    QVERIFY2(Run("lpadmin", {"-d", "kondiciogram-refusing"}, &output), qPrintable(output));
    QCOMPARE(QPrinterInfo::defaultPrinterName(), QStringLiteral("kondiciogram-refusing"));

    const TPrintResult result = PrintChart(Chart());

    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains("kondiciogram-refusing") && result.error.contains("not accepting jobs"),
             qPrintable(result.error));
    QVERIFY2(result.error.contains("Nothing was printed"), qPrintable(result.error));
    QCOMPARE(OutputFiles(), QStringList());
    QVERIFY2(Run("lpadmin", {"-d", "kondiciogram-test"}, &output), qPrintable(output));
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

    const TPrintResult lost = PrintChart(Chart(), printer);
    qInfo("printer set up, scheduler stopped: ok=%d, \"%s\"", lost.ok, qPrintable(lost.error));
    QVERIFY(!lost.ok);
    QVERIFY2(lost.error.contains("kondiciogram-test") && lost.error.contains("Nothing was printed"),
             qPrintable(lost.error));

    const TPrintResult none = PrintChart(Chart());
    qInfo("scheduler stopped, fresh print: ok=%d, \"%s\"", none.ok, qPrintable(none.error));
    QVERIFY(!none.ok);
    QVERIFY2(!none.error.isEmpty() && none.error.contains("Nothing was printed"), qPrintable(none.error));
    QCOMPARE(OutputFiles(), QStringList());
}

QTEST_MAIN(PrintFaultsTest)
#include "tst_print_faults.moc"
