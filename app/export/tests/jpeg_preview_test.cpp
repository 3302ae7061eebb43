// The save dialog's preview decode: what it shows of a chart, and what it refuses to show or even decode.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "jpeg_decode.h"
#include "jpeg_preview.h"
#include "jpeg_save.h"
#include "table_row.h"
#include "test_chart.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

using TStatus = TJpegPreview::TStatus;
Q_DECLARE_METATYPE(TJpegPreview::TStatus)

namespace {

QByteArray ChartJpeg()
{
    const TEncodeResult encoded = EncodeChartJpeg(ChartLikeImage());
    return encoded.ok ? encoded.jpeg : QByteArray();
}

QByteArray SmallJpeg()
{
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(QColor(0, 0, 255));
    const TEncodeResult encoded = EncodeChartJpeg(small);
    return encoded.ok ? encoded.jpeg : QByteArray();
}

QByteArray PngBytes()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ChartLikeImage().save(&buffer, "PNG");
    return png;
}

} // namespace

class JpegPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void preview_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TStatus>("status");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QSize>("size");

        const QByteArray chart = ChartJpeg();
        QVERIFY(!chart.isEmpty());
        AddRow("chart, a quarter of its size", "file", chart, TStatus::Shown, QSize(160, 120), QSize(640, 480));
        AddRow("small picture, not enlarged", "file", SmallJpeg(), TStatus::Shown, QSize(40, 30), QSize(40, 30));
        AddRow("truncated chart", "file", chart.left(chart.size() / 2), TStatus::Broken, QSize(0, 0), QSize());
        AddRow("header only", "file", chart.left(200), TStatus::Broken, QSize(0, 0), QSize());
        AddRow("PNG named .jpg", "file", PngBytes(), TStatus::Broken, QSize(0, 0), QSize());
        AddRow("text", "file", QByteArray("not a picture\n"), TStatus::Broken, QSize(0, 0), QSize());
        AddRow("empty file", "file", QByteArray(), TStatus::Broken, QSize(0, 0), QSize());
        AddRow("header claims 65000 x 65000", "file", WithClaimedSize(chart, 65000, 65000), TStatus::TooLarge,
               QSize(0, 0), QSize());
        AddRow("header claims 20000 x 100", "file", WithClaimedSize(chart, 20000, 100), TStatus::TooLarge, QSize(0, 0),
               QSize());
        AddRow("folder", "folder", QByteArray(), TStatus::NotAFile, QSize(0, 0), QSize());
        AddRow("missing file", "missing", QByteArray(), TStatus::NotAFile, QSize(0, 0), QSize());
#ifndef Q_OS_WIN
        AddRow("named pipe", "fifo", QByteArray(), TStatus::NotAFile, QSize(0, 0), QSize());
#endif
    }

    void preview()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(TStatus, status);
        QFETCH(QSize, shown);
        QFETCH(QSize, size);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("graf.jpg"));
        if (kind == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("graf.jpg")));
#ifndef Q_OS_WIN
        } else if (kind == QLatin1String("fifo")) {
            // Opened for reading, a pipe without a writer would hold the dialog for good.
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        }

        const TJpegPreview preview = LoadJpegPreview(path, QSize(160, 120));
        QCOMPARE(preview.status, status);
        QCOMPARE(preview.picture.size(), shown);
        QCOMPARE(preview.size, size);
        if (status == TStatus::Shown) {
            const TDecodedJpeg full = DecodeJpeg(bytes);
            QVERIFY(full.ok);
            const QImage expected = full.pixels.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const double difference = MeanDifference(preview.picture, expected);
            QVERIFY2(difference < 8.0, qPrintable(QStringLiteral("mean difference %1").arg(difference)));
        }
    }
};

QTEST_GUILESS_MAIN(JpegPreviewTest)
#include "jpeg_preview_test.moc"
