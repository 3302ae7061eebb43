// The JPEG save on a read-only file system and on a full one; run through with-small-mounts.sh.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_save.h"

#include "test_chart.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace kondiciogram;

class TestJpegSaveMounted : public QObject {
    Q_OBJECT

private slots:
    void failureLosesNothing_data();
    void failureLosesNothing();
};

void TestJpegSaveMounted::failureLosesNothing_data()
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

void TestJpegSaveMounted::failureLosesNothing()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY2(!folder.isEmpty(), "run this test through with-small-mounts.sh");
    const QImage chart = test::ChartLikeImage();
    const TEncodeResult encoded = EncodeChartJpeg(chart);
    QVERIFY(encoded.ok);
    QVERIFY2(encoded.jpeg.size() > 12 * 1024, "the chart must not fit into the full disk's free space");

    const QString path = QDir(folder).filePath(name);
    const TSaveResult result = SaveChartJpeg(chart, path);

    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(path), qPrintable(result.error));
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(entries, QStringList{"existing.jpg"});
    QFile existing(QDir(folder).filePath("existing.jpg"));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("the user's earlier file"));
}

QTEST_GUILESS_MAIN(TestJpegSaveMounted)
#include "tst_jpeg_save_mounted.moc"
