// The durable write on Windows: the whole new file or the old one, and the system's reason for every failure.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <io.h>
#include <windows.h>

#include "durable_write.h"

namespace {

using TStatus = kondiciogram::TWriteOutcome::TStatus;

// Runs WriteFileDurably against real files in a temporary folder and compares three things
// afterwards: the outcome, the bytes under the target name and the list of names in the folder. Qt
// Test calls init before and cleanup after every test and data row, and cleanup swaps in a fresh
// folder, so no row sees another's files. The failure tests set the folder up first, then require
// that the save changed nothing in it.
const QByteArray OldBytes("the old file");
// 43 bytes against the old 12: half of them, 21, already outrun the old file, so a partial write
// over it could not pass for the old bytes.
const QByteArray NewBytes("the whole new file, longer than the old one");

// A file that cannot be opened reads as empty, which equals neither OldBytes nor NewBytes, so the
// comparisons fail as they should.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return from this helper alone: a failure here marks the test as failed, but
// the calling test runs on.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

class DurableWriteTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(Folder.isValid()); }

    void newFile()
    {
        const QString path = Folder.filePath(QStringLiteral("new.jpg"));
        const kondiciogram::TWriteOutcome outcome = kondiciogram::WriteFileDurably(path, NewBytes);
        QCOMPARE(outcome.status, TStatus::Written);
        QCOMPARE(Read(path), NewBytes);
        // The whole folder is compared, so a temporary file left beside the target fails the test.
        QCOMPARE(Entries(), QStringList{QStringLiteral("new.jpg")});
    }

    void replacesExisting()
    {
        const QString path = Folder.filePath(QStringLiteral("old.jpg"));
        Write(path, OldBytes);
        const kondiciogram::TWriteOutcome outcome = kondiciogram::WriteFileDurably(path, NewBytes);
        QCOMPARE(outcome.status, TStatus::Written);
        // Bytes alone would not tell a replaced file from one overwritten in place; this flag
        // does.
        QVERIFY(!outcome.inPlace);
        QCOMPARE(Read(path), NewBytes);
        QCOMPARE(Entries(), QStringList{QStringLiteral("old.jpg")});
    }

    // Each failure leaves what was there as it was, nothing beside it, and says why.
    void failures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("folderAsName");
        QTest::newRow("read-only target") << QStringLiteral("old.jpg") << true << false;
        // The list of names is empty before and must stay empty: the save may not create the
        // missing folder.
        QTest::newRow("missing folder") << QStringLiteral("missing/new.jpg") << false << false;
        QTest::newRow("folder as the name") << QStringLiteral("folder") << false << true;
    }

    void failures()
    {
        QFETCH(QString, name);
        QFETCH(bool, readOnly);
        QFETCH(bool, folderAsName);
        const QString path = Folder.filePath(name);
        if (folderAsName)
            QVERIFY(QDir(Folder.path()).mkdir(name));
        if (readOnly) {
            Write(path, OldBytes);
            // The pointer from utf16() belongs to a temporary QString that lives until the end of
            // this statement, so it must not be kept for later.
            QVERIFY(::SetFileAttributesW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                         FILE_ATTRIBUTE_READONLY));
        }
        // Taken after the row's own folder or file is made, so only what the save does can change
        // the list.
        const QStringList before = Entries();
        const kondiciogram::TWriteOutcome outcome = kondiciogram::WriteFileDurably(path, NewBytes);
        QCOMPARE(outcome.status, TStatus::Failed);
        QVERIFY2(!outcome.reason.isEmpty(), "no reason given");
        qInfo("%s: %s", qPrintable(name), qPrintable(outcome.reason));
        QCOMPARE(Entries(), before);
        if (readOnly)
            QCOMPARE(Read(path), OldBytes);
    }

    // A write that fails midway (a full disk): the old file is intact and the partial new one is gone.
    void writeFailsMidway()
    {
        const QString path = Folder.filePath(QStringLiteral("old.jpg"));
        Write(path, OldBytes);
        // Stands in for the real writer: it puts 43 / 2 = 21 bytes through the descriptor's
        // Windows handle and then returns a system error code, which the save must treat as
        // failure.
        const auto halfThenFull = [](int fd, QByteArrayView bytes) {
            DWORD written = 0;
            ::WriteFile(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), bytes.data(),
                        static_cast<DWORD>(bytes.size() / 2), &written, nullptr);
            return static_cast<int>(ERROR_DISK_FULL);
        };
        const kondiciogram::TWriteOutcome outcome = kondiciogram::WriteFileDurably(path, NewBytes, halfThenFull);
        QCOMPARE(outcome.status, TStatus::Failed);
        QVERIFY(!outcome.reason.isEmpty());
        QCOMPARE(Read(path), OldBytes);
        QCOMPARE(Entries(), QStringList{QStringLiteral("old.jpg")});
    }

    void cleanup()
    {
        // Read-only files would keep the temporary folder from being removed.
        for (const QString& name : Entries())
            ::SetFileAttributesW(
                reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(Folder.filePath(name)).utf16()),
                FILE_ATTRIBUTE_NORMAL);
        QVERIFY(Folder.remove());
        Folder = QTemporaryDir();
    }

private:
    QStringList Entries() const
    {
        // Hidden and system entries are listed too, so a leftover with such attributes is seen;
        // sorting by name keeps the comparisons independent of the file system's order.
        return QDir(Folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir Folder;
};

} // namespace

QTEST_GUILESS_MAIN(DurableWriteTest)

#include "durable_write_windows_test.moc"
