// One save over an existing file, for the check that makes the system's flush or rename fail underneath it.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Usage: durable_write_fault written|failed
// Writes a file, then saves new bytes over it and says what it finds. Run plainly the save must be written;
// with a failure injected (strace under Wine, durable_write_fault_check.py) it must fail with a reason and leave the
// old file as it was, with nothing beside it. Exit 0 when the outcome is the one expected.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include "durable_write.h"

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool expectWritten = arguments.size() == 2 && arguments[1] == QLatin1String("written");
    if (arguments.size() != 2 || (!expectWritten && arguments[1] != QLatin1String("failed"))) {
        std::fprintf(stderr, "usage: durable_write_fault written|failed\n");
        return 2;
    }
    const QByteArray oldBytes("the old file");
    const QByteArray newBytes("the whole new file");
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chart.jpg"));
    QFile old(path);
    if (!folder.isValid() || !old.open(QIODevice::WriteOnly) || old.write(oldBytes) != oldBytes.size()) {
        std::fprintf(stderr, "durable_write_fault: no old file in %s\n", qPrintable(folder.path()));
        return 1;
    }
    old.close();

    const kondiciogram::TWriteOutcome outcome = kondiciogram::WriteFileDurably(path, newBytes);
    QFile now(path);
    const QByteArray found = now.open(QIODevice::ReadOnly) ? now.readAll() : QByteArray();
    const QStringList entries =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const bool written = outcome.status == kondiciogram::TWriteOutcome::TStatus::Written;
    // UTF-8, which the check reads, rather than the ANSI code page of Windows.
    std::printf("%s, reason \"%s\", the file holds \"%s\", the folder %s\n", written ? "written" : "not written",
                qUtf8Printable(outcome.reason), found.constData(), qUtf8Printable(entries.join(u' ')));
    const bool alone = entries == QStringList{QStringLiteral("chart.jpg")};
    if (expectWritten)
        return written && found == newBytes && alone ? 0 : 1;
    return outcome.status == kondiciogram::TWriteOutcome::TStatus::Failed && !outcome.reason.isEmpty()
                   && found == oldBytes && alone
               ? 0
               : 1;
}
