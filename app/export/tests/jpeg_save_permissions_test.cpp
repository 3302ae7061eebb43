// The JPEG save where permission bits forbid it: a folder the user may not write, a file the user may not
// write. Run through with-file-permissions.sh, so that the bits bind for root too.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_save.h"

#include "saved_files.h"
#include "test_chart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace kondiciogram;
using test::Entries;
using test::ReadAll;

namespace {

const QByteArray EarlierFile("the user's earlier file");

} // namespace

class JpegSavePermissionsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedLosesNothing_data();
    void refusedLosesNothing();
    void writableFileInALockedFolderIsOverwritten();
};

// Without this the cases below would prove nothing.
void JpegSavePermissionsTest::initTestCase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    QFile probe(dir.filePath(QStringLiteral("probe")));
    const bool written = probe.open(QIODevice::WriteOnly);
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY2(!written, "this process may write into a folder of mode 0500: run it through with-file-permissions.sh");
}

void JpegSavePermissionsTest::refusedLosesNothing_data()
{
    QTest::addColumn<int>("folderBits");
    QTest::addColumn<int>("fileBits"); // of existing.jpg
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    const int rx =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const int rwx = rx | QFile::WriteOwner;
    const int r = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const int rw = r | QFile::WriteOwner;
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    QTest::newRow("folder 0555, new name") << rx << rw << "fresh.jpg" << denied;
    QTest::newRow("file 0444 in a writable folder") << rwx << r << "existing.jpg" << denied;
    QTest::newRow("file 0444 in a folder 0555") << rx << r << "existing.jpg" << denied;
}

void JpegSavePermissionsTest::refusedLosesNothing()
{
    QFETCH(int, folderBits);
    QFETCH(int, fileBits);
    const auto folderMode = QFile::Permissions::fromInt(folderBits);
    const auto fileMode = QFile::Permissions::fromInt(fileBits);
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("existing.jpg"));
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(EarlierFile), EarlierFile.size());
    }
    QVERIFY(QFile::setPermissions(existing, fileMode));
    QVERIFY(QFile::setPermissions(dir.path(), folderMode));
    const QString path = dir.filePath(name);

    const TSaveResult result = SaveChartJpeg(test::ChartLikeImage(), path);

    QVERIFY(QFile::setPermissions(dir.path(), folderMode | QFile::WriteOwner));
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(QDir::toNativeSeparators(path)), qPrintable(result.error));
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("existing.jpg")});
    QCOMPARE(ReadAll(existing), EarlierFile);
    QCOMPARE(QFileInfo(existing).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), fileMode);
}

// A folder of mode 0555 may not get a temporary file, but its writable file may still be replaced: the
// chart is written into the file itself, whole, and nothing else appears in the folder.
void JpegSavePermissionsTest::writableFileInALockedFolderIsOverwritten()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("existing.jpg"));
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Longer than the chart, so that a file not cut to the chart's length would show.
        QCOMPARE(file.write(QByteArray(200000, 'x')), 200000);
    }
    const auto locked =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(dir.path(), locked));

    const TWriteOutcome written = WriteFileDurably(existing, EncodeChartJpeg(test::ChartLikeImage()).jpeg);
    const TSaveResult saved = SaveChartJpeg(test::ChartLikeImage(), existing);

    QVERIFY(QFile::setPermissions(dir.path(), locked | QFile::WriteOwner));
    QCOMPARE(int(written.status), int(TWriteOutcome::TStatus::Written));
    QVERIFY(written.inPlace);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(ReadAll(existing), EncodeChartJpeg(test::ChartLikeImage()).jpeg);
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("existing.jpg")});
}

QTEST_GUILESS_MAIN(JpegSavePermissionsTest)
#include "jpeg_save_permissions_test.moc"
