// The private print scheduler a test runs against (testing/with-cups.sh): its queues, its output and its end.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "print_check.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

#include <csignal>

namespace kondiciogram::test {

inline const QString AcceptingQueue = QStringLiteral("kondiciogram-test");
inline const QString RefusingQueue = QStringLiteral("kondiciogram-refusing");

// Empty outside testing/with-cups.sh.
inline QString CupsDir()
{
    return qEnvironmentVariable("KONDICIOGRAM_CUPS_DIR");
}
inline QString CupsOutput()
{
    return QDir(CupsDir()).filePath(QStringLiteral("output"));
}
inline QStringList PrintedFiles()
{
    return QDir(CupsOutput()).entryList(QDir::Files);
}

// The administration tools live in /usr/sbin, which an ordinary user's PATH lacks.
inline QString CupsTool(const QString& name)
{
    for (const QString& folder : {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")})
        if (QFile::exists(folder + u'/' + name))
            return folder + u'/' + name;
    return name;
}

// Both queues as the scheduler started: the accepting one the default (or no default at all), the other
// refusing, no printed file.
inline bool ResetPrintQueues(bool withDefault, QString* output)
{
    QStringList arguments{QStringLiteral(KONDICIOGRAM_TESTING_DIR "/cups-queues.sh"), CupsDir()};
    if (!withDefault)
        arguments << QStringLiteral("--no-default");
    return Run(QStringLiteral("bash"), arguments, output);
}

inline bool SetDefaultQueue(const QString& queue, QString* output)
{
    return Run(CupsTool(QStringLiteral("lpadmin")), {QStringLiteral("-d"), queue}, output);
}

// Running and not yet a zombie waiting for its parent.
inline bool Alive(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) != "Z";
}

// Stops the scheduler by the process id it wrote, and waits until it is gone.
inline bool StopScheduler(QString* why)
{
    QFile pidFile(QDir(CupsDir()).filePath(QStringLiteral("cupsd.pid")));
    if (!pidFile.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("no pid file in ") + CupsDir();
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

// The scheduler writes the job's file some moments after Qt has handed it over; a complete PDF ends
// with its end-of-file marker.
inline bool WaitForCompletePdf(const QString& path, int seconds)
{
    QDeadlineTimer deadline(seconds * 1000);
    while (!deadline.hasExpired()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().trimmed().endsWith("%%EOF"))
            return true;
        QTest::qWait(100);
    }
    return false;
}

} // namespace kondiciogram::test
