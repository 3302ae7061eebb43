// The save dialog's preview decode: what it shows of a chart and of each kind of file a picture folder holds, what it
// refuses to show or even decode, and where its bounds stop it.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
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
// Feeds LoadJpegPreview files built in memory or made beforehand by a script, always with a box of
// 160 x 120, and compares the status, the size of the picture shown and the size the file states.
// Further tests look at pixels, to prove orientation and ink colours, and stop the decoder at its
// scan limit or through its cancel callback. ExifOrientation is tested directly on segment bytes.
// Tests that need the script's files skip themselves when the environment names no folder for
// them.
Q_DECLARE_METATYPE(TJpegPreview::TStatus)

namespace {

// A refused encode gives an empty array, so the caller has to check before cutting or patching the
// bytes.
QByteArray ChartJpeg()
{
    const TEncodeResult encoded = EncodeChartJpeg(ChartLikeImage());
    return encoded.ok ? encoded.jpeg : QByteArray();
}

// 40 x 30 lies inside the 160 x 120 box on both sides, so a preview that enlarged pictures would
// be caught.
QByteArray SmallJpeg()
{
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(QColor(0, 0, 255));
    const TEncodeResult encoded = EncodeChartJpeg(small);
    return encoded.ok ? encoded.jpeg : QByteArray();
}

// The files that testing/make_test_jpegs.py made for this run (the CTest fixture test_jpegs), or empty where none
// were made (the Windows build, whose tests run under Wine).
QString TestJpegs()
{
    return qEnvironmentVariable("KONDICIOGRAM_TEST_JPEGS");
}

// Call it only after checking that TestJpegs() is not empty; with an empty folder name the path
// would be relative to the current directory.
QString TestJpeg(const QString& name)
{
    return QDir(TestJpegs()).filePath(name);
}

// The file with its last scan repeated until it has `scans` scans; `has` is how many it has.
QByteArray WithScans(const QByteArray& jpeg, int has, int scans)
{
    // FF DA starts a scan and FF D9 ends the picture. Compressed data never holds these pairs,
    // since an FF byte in it is followed by a stuffed zero, so a plain byte search finds the
    // markers.
    const qsizetype last = jpeg.lastIndexOf("\xff\xda");
    const qsizetype end = jpeg.lastIndexOf("\xff\xd9");
    if (last < 0 || end < last)
        return {};
    // The original scans stay in the left part and scans - has copies follow: from 4 to 10 scans
    // the last one is added 6 times. `scans` must not be below `has`, as nothing is ever taken
    // away.
    return jpeg.left(end) + jpeg.mid(last, end - last).repeated(scans - has) + jpeg.mid(end);
}

// An empty path reports failure. The file is closed on return, so the bytes are written out before
// the caller opens it again.
QString WriteTemporary(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("graf.jpg"));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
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
        // TStatus can be a column type because it is declared to Qt's meta-type system above.
        QTest::addColumn<TStatus>("status");
        QTest::addColumn<QSize>("shown");
        // Where nothing is shown, the two sizes differ on purpose: a null QImage reports 0 x 0,
        // while an unset QSize() is -1 x -1.
        QTest::addColumn<QSize>("size");

        const QByteArray chart = ChartJpeg();
        // Stops here rather than building the cut and patched rows below from an empty array.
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
        // Only 2 million pixels, far fewer than the 64 million of a picture that pictureFolder
        // expects to be shown, so it is the length of a side that is refused here, not the area.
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
            // The QFile lives in this block alone, so it is closed and its bytes are on disk
            // before the preview opens the path.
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
            // The reference is the full decode shrunk to exactly the preview's size. The two ways
            // of shrinking need not give equal pixels, hence a mean difference below 8 rather than
            // equality.
            const QImage expected = full.pixels.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const double difference = MeanDifference(preview.picture, expected);
            QVERIFY2(difference < 8.0, qPrintable(QStringLiteral("mean difference %1").arg(difference)));
        }
    }

    // Each kind of file a picture folder holds, made by the fixture at its real size: shown at which size, or the
    // bound or the fault that shows nothing.
    void pictureFolder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<TStatus>("status");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QSize>("size");

        AddRow("12-MP baseline photo", "baseline.jpg", TStatus::Shown, QSize(160, 120), QSize(4000, 3000));
        AddRow("12-MP progressive photo", "progressive.jpg", TStatus::Shown, QSize(160, 120), QSize(4000, 3000));
        // 12 million pixels x 3 components x 2 bytes are the 72 MB. A progressive file needs its
        // coefficients kept until the last scan, so this row must stay within the memory bound and
        // the 128 MB one below must exceed it.
        AddRow("12-MP progressive photo at 4:4:4, 72 MB of coefficients", "progressive-444.jpg", TStatus::Shown,
               QSize(160, 120), QSize(4000, 3000));
        AddRow("progressive grey picture", "grey.jpg", TStatus::Shown, QSize(160, 120), QSize(400, 300));
        AddRow("progressive by spectral selection only", "spectral.jpg", TStatus::Shown, QSize(160, 120),
               QSize(400, 300));
        // As many pixels as the progressive grey picture that is refused below, yet shown: the
        // bound is on memory held, not on area. The square fits the box by its height, 120 x 120.
        AddRow("64-MP baseline grey picture, streamed", "baseline-grey-64mp.jpg", TStatus::Shown, QSize(120, 120),
               QSize(8000, 8000));
        AddRow("48-MP progressive photo, 144 MB of coefficients", "progressive-48mp.jpg", TStatus::TooMuchMemory,
               QSize(0, 0), QSize());
        AddRow("64-MP progressive grey picture, 128 MB of coefficients", "progressive-grey-64mp.jpg",
               TStatus::TooMuchMemory, QSize(0, 0), QSize());
        // The scan count is bounded apart from size and memory, because every further scan costs
        // decoding time without making the picture larger.
        AddRow("its last scan 2000 times more", "scan-bomb.jpg", TStatus::TooManyScans, QSize(0, 0), QSize());
        // Scaled by 160 / 8000 = 1/50, the 20 rows come to 0.4 of a row; the preview must keep at
        // least one.
        AddRow("thinner than one row of the box", "thin.jpg", TStatus::Shown, QSize(160, 1), QSize(8000, 20));
        AddRow("12-bit samples", "12-bit.jpg", TStatus::Broken, QSize(0, 0), QSize());
        AddRow("63 MB of zeros", "zeros.jpg", TStatus::Broken, QSize(0, 0), QSize());
        AddRow("CMYK", "cmyk.jpg", TStatus::Shown, QSize(160, 120), QSize(400, 300));
        AddRow("YCCK", "ycck.jpg", TStatus::Shown, QSize(160, 120), QSize(400, 300));
        // Upright, 400 x 300 becomes 300 x 400, which fits the box at 120 / 400 = 0.3, so 90 x
        // 120. The reported size stays as stored.
        AddRow("EXIF orientation 6, shown upright, its stored size", "exif-6.jpg", TStatus::Shown, QSize(90, 120),
               QSize(400, 300));
    }

    void pictureFolder()
    {
        QFETCH(QString, file);
        QFETCH(TStatus, status);
        QFETCH(QSize, shown);
        QFETCH(QSize, size);
        if (TestJpegs().isEmpty())
            QSKIP("the picture folder's files are made on Linux only (make_test_jpegs.py)");

        const TJpegPreview preview = LoadJpegPreview(TestJpeg(file), QSize(160, 120));
        QCOMPARE(preview.status, status);
        QCOMPARE(preview.picture.size(), shown);
        QCOMPARE(preview.size, size);
    }

    // The picture's red top-left corner, as stored, where each EXIF orientation puts it once upright.
    void orientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QPoint>("corner"); // 0 or 1 for left or right, top or bottom
        QTest::addColumn<QSize>("shown");

        // Each corner occurs twice in this table, once as 160 x 120 and once as 90 x 120, so
        // corner and shown size together tell most of the eight orientations apart: 1 and 5 share
        // the top left and differ in size alone.
        AddRow("1: as stored", 1, QPoint(0, 0), QSize(160, 120));
        AddRow("2: mirrored left to right", 2, QPoint(1, 0), QSize(160, 120));
        AddRow("3: turned half round", 3, QPoint(1, 1), QSize(160, 120));
        AddRow("4: mirrored top to bottom", 4, QPoint(0, 1), QSize(160, 120));
        AddRow("5: transposed", 5, QPoint(0, 0), QSize(90, 120));
        AddRow("6: turned clockwise, a phone held upright", 6, QPoint(1, 0), QSize(90, 120));
        AddRow("7: transposed the other way", 7, QPoint(1, 1), QSize(90, 120));
        AddRow("8: turned anticlockwise", 8, QPoint(0, 1), QSize(90, 120));
    }

    void orientation()
    {
        QFETCH(int, orientation);
        QFETCH(QPoint, corner);
        QFETCH(QSize, shown);
        if (TestJpegs().isEmpty())
            QSKIP("the picture folder's files are made on Linux only (make_test_jpegs.py)");

        const TJpegPreview preview =
            LoadJpegPreview(TestJpeg(QStringLiteral("exif-%1.jpg").arg(orientation)), QSize(160, 120));
        QCOMPARE(preview.status, TStatus::Shown);
        QCOMPARE(preview.picture.size(), shown);
        QCOMPARE(preview.size, QSize(400, 300));
        // A quarter in from the corner's sides: inside the red quadrant, far from its edges.
        for (int cx = 0; cx < 2; ++cx)
            for (int cy = 0; cy < 2; ++cy) {
                // Samples the middle of a quadrant: for a width of 160, x is 40 or 120; for 90 it
                // is 22 or 67.
                const QColor colour =
                    preview.picture.pixelColor(shown.width() * (1 + 2 * cx) / 4, shown.height() * (1 + 2 * cy) / 4);
                const bool red = colour.red() > 180 && colour.green() < 80 && colour.blue() < 80;
                // Checked both ways: the expected quadrant must be red and the other three must
                // not be, so a picture that is red throughout fails.
                QVERIFY2(red == (QPoint(cx, cy) == corner),
                         qPrintable(QStringLiteral("quadrant %1,%2 is %3").arg(cx).arg(cy).arg(colour.name())));
            }
    }

    // The quadrants of known colours come out as their RGB, ink inverted as Adobe's applications write it.
    void cmykColours_data()
    {
        QTest::addColumn<QString>("file");
        AddRow("CMYK", "cmyk.jpg");
        AddRow("YCCK", "ycck.jpg");
    }

    void cmykColours()
    {
        QFETCH(QString, file);
        if (TestJpegs().isEmpty())
            QSKIP("the picture folder's files are made on Linux only (make_test_jpegs.py)");

        QFile colours(TestJpeg(QStringLiteral("colours.txt")));
        QVERIFY(colours.open(QIODevice::ReadOnly | QIODevice::Text));
        // trimmed() drops the closing line break, which would otherwise give a fifth, empty line.
        const QList<QByteArray> lines = colours.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        const TJpegPreview preview = LoadJpegPreview(TestJpeg(file), QSize(160, 120));
        QCOMPARE(preview.status, TStatus::Shown);
        const QSize shown = preview.picture.size();
        for (int i = 0; i < lines.size(); ++i) {
            const QList<QByteArray> rgb = lines[i].split(' ');
            QCOMPARE(rgb.size(), 3);
            const QColor expected(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
            const QColor got = preview.picture.pixelColor(shown.width() * (1 + 2 * (i % 2)) / 4,
                                                          shown.height() * (1 + 2 * (i / 2)) / 4);
            // The worst of the three channels counts, so one wrong ink cannot hide behind two
            // right ones.
            const int off = std::max({std::abs(got.red() - expected.red()), std::abs(got.green() - expected.green()),
                                      std::abs(got.blue() - expected.blue())});
            QVERIFY2(off <= 6,
                     qPrintable(QStringLiteral("quadrant %1: %2, not %3").arg(i).arg(got.name(), expected.name())));
        }
    }

    // The decoder's own stops, exactly at each bound: the scans counted by its progress monitor, its answer when
    // asked to stop at a given point.
    void bounds_data()
    {
        QTest::addColumn<int>("scans");       // the spectral file's scans, its last one repeated; 0 leaves it
        QTest::addColumn<int>("cancelAfter"); // the decode's questions answered "go on" before "stop"; -1 never
        QTest::addColumn<TStatus>("status");

        AddRow("as many scans as a preview decodes", MaxPreviewScans, -1, TStatus::Shown);
        AddRow("one scan more", MaxPreviewScans + 1, -1, TStatus::TooManyScans);
        AddRow("cancelled before the first read", 0, 0, TStatus::Cancelled);
        AddRow("cancelled within the scans", 0, 40, TStatus::Cancelled);
        AddRow("never cancelled", 0, -1, TStatus::Shown);
    }

    void bounds()
    {
        QFETCH(int, scans);
        QFETCH(int, cancelAfter);
        QFETCH(TStatus, status);
        if (TestJpegs().isEmpty())
            QSKIP("the picture folder's files are made on Linux only (make_test_jpegs.py)");

        QFile spectral(TestJpeg(QStringLiteral("spectral.jpg")));
        QVERIFY(spectral.open(QIODevice::ReadOnly));
        QByteArray bytes = spectral.readAll();
        // DC of all three components, then each one's AC.
        constexpr int SpectralScans = 4;
        // WithScans trusts the count it is given, so a test file made with another number of scans
        // must fail here and not shift the bound being tested.
        QCOMPARE(bytes.count("\xff\xda"), SpectralScans);
        if (scans > 0)
            bytes = WithScans(bytes, SpectralScans, scans);
        QTemporaryDir dir;
        const QString path = WriteTemporary(dir, bytes);
        QVERIFY(!path.isEmpty());
        std::atomic<int> asked{0};
        // With cancelAfter 40, the first 40 calls see 0 to 39 and go on, and the 41st sees 40 and
        // stops. With -1 the test ends before asked++, so the counter stays at 0.
        const TJpegPreview preview = LoadJpegPreview(
            path, QSize(160, 120), [&asked, cancelAfter] { return cancelAfter >= 0 && asked++ >= cancelAfter; });
        QCOMPARE(preview.status, status);
        QCOMPARE(preview.picture.isNull(), status != TStatus::Shown);
        // Proves that the decode got past the 40 permitted questions and was stopped by the answer
        // itself.
        if (cancelAfter > 0)
            QVERIFY(asked > cancelAfter);
    }

    // EXIF's orientation read from the segment's bytes, whatever their order, and 1 from anything it cannot read.
    void exifOrientation_data()
    {
        QTest::addColumn<QByteArray>("segment");
        QTest::addColumn<int>("orientation");

        // The length is passed because the bytes contain zeros, at which a plain C string would
        // end.
        const QByteArray intel = QByteArray("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 28);
        const QByteArray motorola = QByteArray("Exif\0\0MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x08\0\0", 28);
        AddRow("little-endian, 6", intel, 6);
        AddRow("big-endian, 8", motorola, 8);
        // 20 bytes end right after the entry's type, so the orientation value itself is cut off.
        AddRow("cut inside the entry", intel.left(20), 1);
        // Orientations run from 1 to 8, so 9 has to fall back to 1. The byte is replaced in a
        // copy, and the rows after it start from the intact segment.
        AddRow("value 9", QByteArray(intel).replace(24, 1, "\x09"), 1);
        AddRow("type LONG", QByteArray(intel).replace(18, 1, "\x04"), 1);
        // The directory's offset becomes 0xf0 = 240, far beyond the 28 bytes there are, so it has
        // to be checked before anything is read through it.
        AddRow("directory past the end", QByteArray(intel).replace(10, 1, "\xf0"), 1);
        AddRow("not EXIF", QByteArray("XMP\0\0\0II*\0\x08\0\0\0", 14), 1);
        AddRow("empty", QByteArray(), 1);
    }

    void exifOrientation()
    {
        QFETCH(QByteArray, segment);
        QFETCH(int, orientation);
        // For the empty row constData() still gives a valid pointer, so it is the length of 0 that
        // must keep the function from reading.
        QCOMPARE(ExifOrientation(reinterpret_cast<const unsigned char*>(segment.constData()),
                                 static_cast<std::size_t>(segment.size())),
                 orientation);
    }
};

// QImage works without a GUI application, so this test needs no display.
QTEST_GUILESS_MAIN(JpegPreviewTest)
#include "jpeg_preview_test.moc"
