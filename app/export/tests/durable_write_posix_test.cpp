// What a failed sync of the saved file's folder makes of the save: done where folders cannot be synced, else told.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "durable_write.h"

#include <QTest>

#include <cerrno>
#include <cstring>

using namespace kondiciogram;
using TStatus = TWriteOutcome::TStatus;

Q_DECLARE_METATYPE(TStatus)

class DurableWriteTest : public QObject {
    Q_OBJECT

private slots:
    void folderSyncOutcome_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<TStatus>("status");
        QTest::addColumn<bool>("reasonShown");
        // The file system has no sync of a folder: nothing was lost and the user can do nothing about it.
        QTest::newRow("EINVAL: folders cannot be synced") << EINVAL << TStatus::Written << false;
        // The disk failed: the name may be lost after a power cut, and the user must hear it.
        QTest::newRow("EIO: the disk failed") << EIO << TStatus::WrittenNotDurable << true;
        QTest::newRow("ENOSPC: the disk is full") << ENOSPC << TStatus::WrittenNotDurable << true;
    }

    void folderSyncOutcome()
    {
        QFETCH(int, error);
        QFETCH(TStatus, status);
        QFETCH(bool, reasonShown);
        const TWriteOutcome outcome = FolderSyncOutcome(error);
        QCOMPARE(outcome.status, status);
        QCOMPARE(outcome.reason, reasonShown ? QString::fromLocal8Bit(std::strerror(error)) : QString());
        QVERIFY(!outcome.inPlace);
    }
};

QTEST_GUILESS_MAIN(DurableWriteTest)
#include "durable_write_posix_test.moc"
