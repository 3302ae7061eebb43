// The JPEG save on a read-only file system and on a full one; run through with-small-mounts.sh.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_save.h"

#include "saved_files.h"
#include "test_chart.h"

#include <QDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace kondiciogram;

// Tries to save a chart into two folders that cannot take it, one read-only and one on a full
// disk, and checks that the save reports the system's reason and leaves the folder as it was. The
// folders come from environment variables, and each must already hold existing.jpg with known
// contents, because the test puts nothing there itself. The data rows pair each folder with a free
// name and a taken one.
class JpegSaveMountedTest : public QObject {
    Q_OBJECT

private slots:
    void failureLosesNothing_data();
    void failureLosesNothing();
};

void JpegSaveMountedTest::failureLosesNothing_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    const QString readOnly = qEnvironmentVariable("KONDICIOGRAM_READONLY_DIR");
    const QString full = qEnvironmentVariable("KONDICIOGRAM_FULL_DIR");
    QTest::newRow("read-only folder, new name") << readOnly << "fresh.jpg" << QString(std::strerror(EROFS));
    QTest::newRow("read-only folder, existing file") << readOnly << "existing.jpg" << QString(std::strerror(EROFS));
    QTest::newRow("full disk, new name") << full << "fresh.jpg" << QString(std::strerror(ENOSPC));
    QTest::newRow("full disk, existing file") << full << "existing.jpg" << QString(std::strerror(ENOSPC));
}

void JpegSaveMountedTest::failureLosesNothing()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY2(!folder.isEmpty(), "run this test through with-small-mounts.sh");
    const QImage chart = test::ChartLikeImage();
    const TEncodeResult encoded = EncodeChartJpeg(chart);
    QVERIFY(encoded.ok);
    // Encoded beforehand only to measure it: a JPEG of 12288 bytes or less might fit, and the save
    // would then rightly succeed.
    QVERIFY2(encoded.jpeg.size() > 12 * 1024, "the chart must not fit into the full disk's free space");

    const QString path = QDir(folder).filePath(name);
    const TSaveResult result = SaveChartJpeg(chart, path);

    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(path), qPrintable(result.error));
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    // The same listing is expected for both names, so neither fresh.jpg nor a leftover temporary
    // file may appear.
    QCOMPARE(test::Entries(folder), QStringList{"existing.jpg"});
    QCOMPARE(test::ReadAll(QDir(folder).filePath("existing.jpg")), QByteArray("the user's earlier file"));
}

QTEST_GUILESS_MAIN(JpegSaveMountedTest)
#include "jpeg_save_mounted_test.moc"
