// The JPEG save: the name rule, the file as libjpeg reads it back, and failures that must leave every file as it was.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_save.h"

#include "jpeg_decode.h"
#include "saved_files.h"
#include "table_row.h"
#include "test_chart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace kondiciogram;
using test::Entries;
using test::ReadAll;

namespace {

// Annex K of the JPEG standard, natural (row by row) order.
constexpr int Luminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                               14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                               18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                               49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
// The table for the two colour components, in the same order as Luminance; the test below expects
// it at index 1 of the file.
constexpr int Chrominance[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
                                 99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The IJG quality scaling, baseline-limited to 1..255.
std::array<int, 64> Scaled(const int (&basic)[64], int quality)
{
    // A percentage for the basic table. Quality 90 gives 200 - 180 = 20, so the entries shrink to
    // about a fifth; quality must not be 0, which would divide by zero.
    const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    std::array<int, 64> table{};
    // Adding 50 before the integer division rounds to the nearest value: at scale 20 the entry 16
    // becomes 370 / 100 = 3, and 99 becomes 2030 / 100 = 20. The lower clamp matters at quality
    // 100, where the scale is 0 and a divisor of 0 would result.
    for (int i = 0; i < 64; ++i)
        table[i] = std::clamp((basic[i] * scale + 50) / 100, 1, 255);
    return table;
}

// The checks inside return from this helper only. A failure is recorded, but the calling test goes
// on to its next line. The file is closed when the helper returns, so callers can read the bytes
// back at once.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// One header segment: the code is the byte after 0xFF, and the payload leaves out the two length
// bytes.
struct TMarker {
    int code = 0;
    QByteArray payload;
};

// The segments before the first scan, in file order.
QList<TMarker> HeaderMarkers(const QByteArray& jpeg)
{
    QList<TMarker> markers;
    // Skips the start-of-image marker, which is two bytes with no length field.
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && static_cast<uchar>(jpeg[at]) == 0xFF) {
        const int code = static_cast<uchar>(jpeg[at + 1]);
        // The length is big-endian and counts its own two bytes but not the marker's. Bytes 00 10
        // give 16, so the payload has 14 bytes and the next marker lies 18 bytes further on.
        const int length = static_cast<uchar>(jpeg[at + 2]) << 8 | static_cast<uchar>(jpeg[at + 3]);
        markers.append({code, jpeg.mid(at + 4, length - 2)});
        // Compressed data follows the scan header without a length, so walking on would read
        // picture data as markers. The scan header has already been appended, which lets a caller
        // check that the walk got this far.
        if (code == 0xDA)
            break;
        at += 2 + length;
    }
    return markers;
}

// The ways a save is made to fail. failureLosesNothing switches on the value twice, first to set
// the fault up and then to check what it left.
enum class TFault { MissingFolder, NameIsFolder, WriteFailsMidway, EncoderRefuses };

} // namespace

// Lets the enum be a test data column. It specialises a Qt template, so it has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(TFault)

class JpegSaveTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first, then runs its namesake once for each row; the
    // two names must stay in step.
    void fileName_data();
    void fileName();
    void writtenFileIsBaselineJfifAtQuality90();
    void pixelsMatchTheChart();
    void sameBytesWhateverTheFormat_data();
    void sameBytesWhateverTheFormat();
    void savingAgainReplacesAfterTheQuestion();
    void failureLosesNothing_data();
    void failureLosesNothing();
    void replacingKeepsWhatTheNameIs_data();
    void replacingKeepsWhatTheNameIs();
};

// The rows pin down one rule: a dot in the fourth place from the end counts as an extension,
// whatever the three characters after it, and otherwise ".jpg" is appended. So "chart.bmp" stays,
// while "chart.jpeg" has its dot fifth from the end and becomes "chart.jpeg.jpg". "abc" is too
// short to have a fourth character from the end.
void JpegSaveTest::fileName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    test::AddRow("no extension", "/home/u/chart", "/home/u/chart.jpg");
    test::AddRow("one letter after the dot", "a.b", "a.b.jpg");
    test::AddRow("four-letter extension", "chart.jpeg", "chart.jpeg.jpg");
    test::AddRow("other three-letter extension stays", "chart.bmp", "chart.bmp");
    test::AddRow("jpg stays", "/tmp/chart.jpg", "/tmp/chart.jpg");
    test::AddRow("upper-case JPG stays", "CHART.JPG", "CHART.JPG");
    test::AddRow("dot in a folder name does not count", "/tmp/a.b/chart", "/tmp/a.b/chart.jpg");
    test::AddRow("two-letter extension", "chart.gz", "chart.gz.jpg");
    test::AddRow("three characters", "abc", "abc.jpg");
    test::AddRow("only an extension", ".jpg", ".jpg");
    test::AddRow("dot four from the end of a longer name", "x.y.abc", "x.y.abc");
}

void JpegSaveTest::fileName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    QCOMPARE(JpegFileName(chosen), expected);
}

// Examines the file twice: the raw markers show how it was written, and the libjpeg decode shows
// that a reader sees the same properties.
void JpegSaveTest::writtenFileIsBaselineJfifAtQuality90()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("chart.jpg");
    const TSaveResult result = SaveChartJpeg(test::ChartLikeImage(), path);
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(result.error.isEmpty());
    QCOMPARE(Entries(dir.path()), QStringList{"chart.jpg"});

    const QByteArray jpeg = ReadAll(path);
    QVERIFY(jpeg.startsWith("\xFF\xD8"));
    QVERIFY(jpeg.endsWith("\xFF\xD9"));
    const QList<TMarker> markers = HeaderMarkers(jpeg);
    QVERIFY(!markers.isEmpty());
    QCOMPARE(markers.first().code, 0xE0); // APP0 first, carrying the JFIF identifier.
    // The explicit size of 5 keeps the closing zero byte, which belongs to the identifier; without
    // it the QByteArray would stop after "JFIF".
    QVERIFY(markers.first().payload.startsWith(QByteArray("JFIF\0", 5)));
    QList<int> frames;
    for (const TMarker& marker : markers) {
        // Codes 0xC0 to 0xCF are frame headers except three: 0xC4 defines Huffman tables, 0xC8 is
        // reserved and 0xCC sets arithmetic conditioning.
        const bool startOfFrame = marker.code >= 0xC0 && marker.code <= 0xCF && marker.code != 0xC4
                                  && marker.code != 0xC8 && marker.code != 0xCC;
        if (startOfFrame)
            frames.append(marker.code);
    }
    QCOMPARE(frames, QList<int>{0xC0}); // SOF0: baseline sequential Huffman; no progressive SOF2.
    // Proves that the walk reached the scan, so the list of frames above is complete for the
    // header.
    QCOMPARE(markers.last().code, 0xDA);

    const test::TDecodedJpeg decoded = test::DecodeJpeg(jpeg);
    QVERIFY2(decoded.ok, qPrintable(decoded.error));
    QCOMPARE(decoded.width, 640);
    QCOMPARE(decoded.height, 480);
    QCOMPARE(decoded.components, 3);
    QCOMPARE(decoded.colorSpace, JCS_YCbCr);
    QVERIFY(!decoded.progressive);
    QVERIFY(decoded.jfif);
    // Brightness uses table 0 and both colour components share table 1, which is why just two
    // tables are compared below.
    QCOMPARE(decoded.quantIndex, (std::array<int, 3>{0, 1, 1}));
    QCOMPARE(decoded.quant[0], Scaled(Luminance, 90));
    QCOMPARE(decoded.quant[1], Scaled(Chrominance, 90));
}

// Saves, decodes and compares in three ways, each catching what the others miss: the mean error
// over all samples, the worst brightness error of a single pixel, and the colour inside the solid
// blocks.
void JpegSaveTest::pixelsMatchTheChart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QImage chart = test::ChartLikeImage();
    const QString path = dir.filePath("chart.jpg");
    const TSaveResult result = SaveChartJpeg(chart, path);
    QVERIFY2(result.ok, qPrintable(result.error));
    const test::TDecodedJpeg decoded = test::DecodeJpeg(ReadAll(path));
    QVERIFY2(decoded.ok, qPrintable(decoded.error));
    const QImage source = chart.convertToFormat(QImage::Format_RGB888);
    QCOMPARE(decoded.pixels.size(), source.size());

    // Overall: JPEG error only. A shifted row, a swapped channel or a wrong palette shows up in these.
    qint64 sum = 0;
    double worstLuma = 0;
    // Both pictures are read as three bytes per pixel. The loops stop at width * 3 instead of the
    // full scan line, so padding bytes are never compared.
    for (int y = 0; y < source.height(); ++y) {
        const uchar* want = source.constScanLine(y);
        const uchar* got = decoded.pixels.constScanLine(y);
        for (int i = 0; i < source.width() * 3; ++i) {
            const int error = std::abs(int(want[i]) - int(got[i]));
            sum += error;
        }
        for (int x = 0; x < source.width(); ++x) {
            const uchar* w = want + 3 * x;
            const uchar* g = got + 3 * x;
            // The brightness weights of JFIF, which add up to 1: an error of 10 in all three
            // channels counts as 10, but in green alone as 5.87. The differences keep their sign,
            // so opposite channel errors can cancel out.
            const double luma = 0.299 * (w[0] - g[0]) + 0.587 * (w[1] - g[1]) + 0.114 * (w[2] - g[2]);
            worstLuma = std::max(worstLuma, std::abs(luma));
        }
    }
    // For the 640 by 480 chart this divides by 921600 samples, so the limit of 1.5 allows a summed
    // error just below 1382400.
    const double mean = double(sum) / (source.width() * source.height() * 3);
    QVERIFY2(mean < 1.5, qPrintable(QString("mean abs error %1").arg(mean)));
    // Colour is kept at half resolution, so single channels of a one-pixel coloured stroke may be far off;
    // brightness is kept per pixel and stays within the quantisation error.
    QVERIFY2(worstLuma < 48, qPrintable(QString("max luminance error %1").arg(worstLuma)));

    // The middle of each coloured block keeps its colour closely.
    for (const test::TBlock& block : test::ChartBlocks()) {
        // Leaves out an 8-pixel rim, where colour stored at half resolution can mix with that of
        // the neighbouring area.
        const QRect inner = block.rect.adjusted(8, 8, -8, -8);
        const QColor want = source.pixelColor(inner.center());
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            for (int x = inner.left(); x <= inner.right(); ++x) {
                const QColor got = decoded.pixels.pixelColor(x, y);
                // The channel that is furthest off decides, so a shift in one channel cannot hide
                // in an average.
                const int off = std::max({std::abs(got.red() - want.red()), std::abs(got.green() - want.green()),
                                          std::abs(got.blue() - want.blue())});
                QVERIFY2(off <= 8, qPrintable(QString("block %1 at (%2,%3): %4 instead of %5")
                                                  .arg(block.color.name())
                                                  .arg(x)
                                                  .arg(y)
                                                  .arg(got.name(), want.name())));
            }
        }
    }
}

// 8- and 32-bit pictures reach the encoder without Qt's conversion; what it encodes must not change.
void JpegSaveTest::sameBytesWhateverTheFormat_data()
{
    QTest::addColumn<QImage>("image");
    const QImage chart = test::ChartLikeImage();
    QTest::newRow("8-bit chart") << chart;
    QTest::newRow("32-bit chart") << chart.convertToFormat(QImage::Format_RGB32);
    // Rows whose length is not a multiple of four are padded in a QImage.
    const QImage odd = chart.copy(3, 5, 333, 201);
    // At 333 pixels an 8-bit row takes 336 bytes and an RGB888 row 1000 instead of 999, so an
    // encoder that took rows as tightly packed would drift.
    QTest::newRow("8-bit, odd width") << odd;
    QTest::newRow("32-bit, odd width") << odd.convertToFormat(QImage::Format_RGB32);
    // The copy still holds the chart's indexes, but its table now ends at 99, so any higher index
    // has no entry of its own.
    QImage shortTable = odd;
    shortTable.setColorTable(chart.colorTable().mid(0, 100)); // Later indexes are black, as in Qt.
    QTest::newRow("8-bit, indexes past the colour table") << shortTable;
}

void JpegSaveTest::sameBytesWhateverTheFormat()
{
    QFETCH(QImage, image);
    const TEncodeResult direct = EncodeChartJpeg(image);
    // The reference: Qt does the conversion here, and the direct path must arrive at the same
    // bytes.
    const TEncodeResult converted = EncodeChartJpeg(image.convertToFormat(QImage::Format_RGB888));
    // Success is checked before the bytes, since two failed encodes could compare equal.
    QVERIFY2(direct.ok, qPrintable(direct.error));
    QVERIFY2(converted.ok, qPrintable(converted.error));
    QVERIFY(direct.jpeg == converted.jpeg);
}

void JpegSaveTest::savingAgainReplacesAfterTheQuestion()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name goes through JpegFileName first, so the question and both saves concern
    // "chart.jpg", not "chart".
    const QString path = JpegFileName(dir.filePath("chart"));
    QVERIFY(!NeedsReplaceQuestion(path));
    QImage first = test::ChartLikeImage();
    QVERIFY(SaveChartJpeg(first, path).ok);
    QVERIFY(NeedsReplaceQuestion(path));
    QVERIFY(!NeedsReplaceQuestion(dir.filePath("chart"))); // The question is about the name with ".jpg".

    // Same size as the first chart but plain black, so the decoded centre pixel shows which of the
    // two the file holds.
    QImage second(640, 480, QImage::Format_RGB32);
    second.fill(Qt::black);
    const TSaveResult result = SaveChartJpeg(second, path);
    QVERIFY2(result.ok, qPrintable(result.error));
    const test::TDecodedJpeg decoded = test::DecodeJpeg(ReadAll(path));
    QVERIFY(decoded.ok);
    // Exact equality works in spite of the lossy format. A flat black block has a single
    // coefficient of -1024; divided by the table's 3 it rounds to -341, which restores -1023 / 8 +
    // 128 = 0.125, and that rounds to 0.
    QCOMPARE(decoded.pixels.pixelColor(320, 240), QColor(Qt::black));
    QCOMPARE(Entries(dir.path()), QStringList{"chart.jpg"});
}

namespace {

// A byte writer's answer when the disk is full, and the system's reason for an error: errno and the C library's
// text; on Windows its own error code, and a text in the user's language that only Windows knows.
#ifdef Q_OS_WIN
constexpr int DiskFull = ERROR_DISK_FULL;
QString SystemReason(int)
{
    return {};
}
#else
constexpr int DiskFull = ENOSPC;
// The C library's text is in the locale's encoding, so it is decoded as such before being compared
// with the message.
QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
#endif

} // namespace

void JpegSaveTest::failureLosesNothing_data()
{
    QTest::addColumn<TFault>("fault");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("reason");
    test::AddRow("folder does not exist", TFault::MissingFolder, false, SystemReason(ENOENT));
    test::AddRow("name is a folder", TFault::NameIsFolder, false, SystemReason(EISDIR));
    test::AddRow("disk full midway, new name", TFault::WriteFailsMidway, false, SystemReason(ENOSPC));
    test::AddRow("disk full midway, existing file", TFault::WriteFailsMidway, true, SystemReason(ENOSPC));
    // This reason is libjpeg's own text and not the system's, so it is the same on every platform.
    test::AddRow("encoder refuses the image, existing file", TFault::EncoderRefuses, true, QString("Empty JPEG image"));
}

void JpegSaveTest::failureLosesNothing()
{
    QFETCH(TFault, fault);
    QFETCH(bool, existing);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath("chart.jpg");
    const QByteArray oldContent("the user's earlier file");
    if (existing)
        WriteFile(path, oldContent);

    QImage chart = test::ChartLikeImage();
    TByteWriter writer; // the program's own
    switch (fault) {
    case TFault::MissingFolder:
        // The folder "gone" is never created, and a check further down makes sure that the save
        // does not create it either.
        path = dir.filePath("gone/chart.jpg");
        break;
    case TFault::NameIsFolder:
        QVERIFY(QDir(dir.path()).mkdir("chart.jpg"));
        // A file inside the folder makes any removal or replacement of the folder show up as lost
        // content.
        WriteFile(dir.filePath("chart.jpg/inside.txt"), oldContent);
        break;
    case TFault::WriteFailsMidway:
        // Really writes the first half before reporting the full disk, so there are partial bytes
        // that the save has to clean up. If the write itself fails, its own errno is returned
        // instead.
        writer = [](int fd, QByteArrayView bytes) {
            return ::write(fd, bytes.data(), static_cast<unsigned>(bytes.size() / 2)) > 0 ? DiskFull : errno;
        };
        break;
    case TFault::EncoderRefuses:
        // A null image has no width or height, so the failure comes from the encoder and not from
        // the file system.
        chart = QImage();
        break;
    }
    // Taken after the fault is set up, so that the folder named chart.jpg or the earlier file
    // counts as part of the state to keep.
    const QStringList before = Entries(dir.path());

    const TSaveResult result = SaveChartJpeg(chart, path, writer);

    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(QDir::toNativeSeparators(path)), qPrintable(result.error));
    // SystemReason has no text to offer on Windows, so for the system's errors the wording is not
    // compared there.
    if (!reason.isEmpty())
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    // The system's reason, where the table cannot know its words.
    QVERIFY2(!result.error.contains(QStringLiteral("neznama chyba")), qPrintable(result.error));
    QCOMPARE(Entries(dir.path()), before); // No temporary file left behind.
    if (existing)
        QCOMPARE(ReadAll(path), oldContent);
    switch (fault) {
    case TFault::MissingFolder:
        QVERIFY(!QFileInfo::exists(dir.filePath("gone")));
        break;
    case TFault::NameIsFolder:
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(ReadAll(dir.filePath("chart.jpg/inside.txt")), oldContent);
        break;
    default:
        // A half-written file must not remain under the new name; where a file existed, its
        // content was compared above.
        if (!existing)
            QVERIFY(!QFileInfo::exists(path));
    }
}

void JpegSaveTest::replacingKeepsWhatTheNameIs_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<int>("mode");
    // Two different modes, so that no fixed mode can satisfy both rows. Neither is 0644, which a
    // new file gets under the common umask of 022 and which could otherwise match by chance.
    QTest::newRow("file of mode 0600") << false << 0600;
    QTest::newRow("file of mode 0664") << false << 0664;
    QTest::newRow("link to a file elsewhere") << true << 0644;
}

// The new chart takes the place of the old file, not of what the name was: the permissions stay, and a link
// still leads to the file it named, which now holds the chart.
void JpegSaveTest::replacingKeepsWhatTheNameIs()
{
#ifdef Q_OS_WIN
    QSKIP("Windows gives the replacing file the folder's access rights, not the old file's");
#endif
    QFETCH(bool, throughLink);
    QFETCH(int, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Created in every row, even without a link, so that the listing expected at the end is the
    // same for all of them.
    QVERIFY(QDir(dir.path()).mkdir("elsewhere"));
    const QString file = dir.filePath(throughLink ? "elsewhere/chart.jpg" : "chart.jpg");
    WriteFile(file, "the user's earlier file");
    // chmod sets the mode exactly, whereas the mode given at creation would be narrowed by the
    // umask.
    QVERIFY(::chmod(QFile::encodeName(file).constData(), static_cast<mode_t>(mode)) == 0);
    const QString name = dir.filePath("chart.jpg");
    if (throughLink)
        QVERIFY(QFile::link(file, name));

    const TSaveResult result = SaveChartJpeg(test::ChartLikeImage(), name);

    QVERIFY2(result.ok, qPrintable(result.error));
    // Read through the target's path and not the link's, so a chart that replaced the link itself
    // would leave the old text here and fail.
    QCOMPARE(ReadAll(file), EncodeChartJpeg(test::ChartLikeImage()).jpeg);
    struct stat status { };
    QVERIFY(::stat(QFile::encodeName(file).constData(), &status) == 0);
    // The mask drops the file type bits: a regular file of mode 0600 reports 0100600, which leaves
    // 0600.
    QCOMPARE(int(status.st_mode & 07777), mode);
    QCOMPARE(QFileInfo(name).isSymLink(), throughLink);
    QCOMPARE(Entries(dir.path()), (QStringList{"chart.jpg", "elsewhere"}));
    // With a link the target folder holds just the chart, so a temporary file left beside the
    // target would show; without one it stays empty.
    QCOMPARE(Entries(dir.filePath("elsewhere")), throughLink ? QStringList{"chart.jpg"} : QStringList());
}

QTEST_GUILESS_MAIN(JpegSaveTest)
#include "jpeg_save_test.moc"
