// Chart to JFIF through libjpeg's compression API, written through a temporary file that replaces the target at the
// end.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_save.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <jpeglib.h>

namespace kondiciogram {

namespace {

constexpr int kJpegQuality = 90;

// libjpeg reports a fatal error by calling error_exit, which by default ends the process; ours jumps back
// to the compressing function with the message instead.
struct TErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JumpOnJpegError(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<TErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings would go to stderr; this program writes nothing there.
void DropJpegMessage(j_common_ptr) { }

using TRgbxTable = std::array<std::array<unsigned char, 4>, 256>;

// Lives outside the frame that calls setjmp, so nothing in it is lost or stale after the jump.
struct TCompressJob {
    jpeg_compress_struct cinfo;
    TErrorManager error;
    unsigned char* output = nullptr; // malloc'd by jpeg_mem_dest, ours to free on every path.
    unsigned long outputSize = 0;
    // How the rows are laid out for libjpeg-turbo, which takes 24- and 32-bit pixels as they are.
    J_COLOR_SPACE inputSpace = JCS_RGB;
    int inputComponents = 3;
    // Set for an opaque 8-bit picture: its colours as R, G, B, pad, and the one row handed to libjpeg.
    const TRgbxTable* colors = nullptr;
    std::vector<unsigned char> row;
};

// Converting the whole picture to 24 bits before the encode costs a good part of the encode itself. A 32-bit
// picture is therefore read as it is, and an 8-bit one is expanded one row at a time through its colour
// table. Only opaque tables: what a colour's alpha means is left to Qt.
bool IsOpaqueIndexed(const QImage& image)
{
    if (image.format() != QImage::Format_Indexed8)
        return false;
    const QList<QRgb> table = image.colorTable();
    return std::all_of(table.begin(), table.end(), [](QRgb color) { return qAlpha(color) == 255; });
}

// Indexes past the end of the table are black, as in Qt's own conversion.
TRgbxTable RgbxTable(const QList<QRgb>& table)
{
    TRgbxTable colors{};
    for (qsizetype i = 0; i < table.size() && i < qsizetype(colors.size()); ++i) {
        colors[i] = {static_cast<unsigned char>(qRed(table[i])), static_cast<unsigned char>(qGreen(table[i])),
                     static_cast<unsigned char>(qBlue(table[i])), 255};
    }
    return colors;
}

void ExpandRow(const uchar* indexes, int width, const TRgbxTable& colors, unsigned char* rgbx)
{
    for (int x = 0; x < width; ++x)
        std::memcpy(rgbx + 4 * x, colors[indexes[x]].data(), 4);
}

// Holds no object with a destructor: libjpeg may leave this function by longjmp. `rgb` holds rows as
// job.inputSpace says, or 8-bit indexes when job.colors is set.
bool Compress(TCompressJob& job, const QImage& rgb)
{
    job.cinfo.err = jpeg_std_error(&job.error.pub);
    job.error.pub.error_exit = JumpOnJpegError;
    job.error.pub.output_message = DropJpegMessage;
    if (setjmp(job.error.jump) != 0) {
        jpeg_destroy_compress(&job.cinfo);
        return false;
    }
    jpeg_create_compress(&job.cinfo);
    jpeg_mem_dest(&job.cinfo, &job.output, &job.outputSize);

    job.cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    job.cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    job.cinfo.input_components = job.inputComponents;
    job.cinfo.in_color_space = job.inputSpace;
    jpeg_set_defaults(&job.cinfo);
    jpeg_set_quality(&job.cinfo, kJpegQuality, TRUE);

    jpeg_start_compress(&job.cinfo, TRUE);
    while (job.cinfo.next_scanline < job.cinfo.image_height) {
        const uchar* line = rgb.constScanLine(static_cast<int>(job.cinfo.next_scanline));
        JSAMPROW row = const_cast<JSAMPROW>(line);
        if (job.colors) {
            row = job.row.data();
            ExpandRow(line, rgb.width(), *job.colors, row);
        }
        jpeg_write_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_compress(&job.cinfo);
    jpeg_destroy_compress(&job.cinfo);
    return true;
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

#ifdef Q_OS_UNIX
// Straight to the descriptor, so that the kernel's own reason reaches the user; QFileDevice reports a full
// tmpfs as "Unknown error".
QString WriteAll(QSaveFile& file, QByteArrayView bytes)
{
    const int fd = file.handle();
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return SystemReason(errno);
        }
        at += written;
        left -= written;
    }
    // Some file systems report a full disk only when the data is forced out.
    if (::fsync(fd) != 0)
        return SystemReason(errno);
    return {};
}
#else
QString WriteAll(QSaveFile& file, QByteArrayView bytes)
{
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
        return file.errorString();
    return {};
}
#endif

// Qt's text, completed with the system's reason where Qt gives only its own, e.g. for a read-only file.
QString FailureReason(const QSaveFile& file, int error)
{
    QString reason = file.errorString();
    if (error != 0 && !reason.contains(SystemReason(error)))
        reason += QStringLiteral(" (%1)").arg(SystemReason(error));
    return reason;
}

TSaveResult Failure(const QString& path, const QString& reason)
{
    return {false,
            QStringLiteral("Cannot save the chart as \"%1\": %2")
                .arg(QDir::toNativeSeparators(path), reason.isEmpty() ? QStringLiteral("unknown error") : reason)};
}

} // namespace

QString JpegFileName(const QString& chosen)
{
    if (chosen.size() < 4 || chosen.at(chosen.size() - 4) != u'.')
        return chosen + QStringLiteral(".jpg");
    return chosen;
}

bool NeedsReplaceQuestion(const QString& finalName)
{
    return QFileInfo::exists(finalName);
}

TEncodeResult EncodeChartJpeg(const QImage& chart)
{
    TCompressJob job{};
    QImage converted;
    const QImage* rows = &chart;
    TRgbxTable colors;
    if (chart.format() == QImage::Format_RGB32) {
        // Words 0xffRRGGBB: in memory B, G, R, pad on a little-endian machine.
        job.inputSpace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        job.inputComponents = 4;
    } else if (IsOpaqueIndexed(chart)) {
        colors = RgbxTable(chart.colorTable());
        job.colors = &colors;
        job.row.resize(static_cast<std::size_t>(chart.width()) * 4);
        job.inputSpace = JCS_EXT_RGBX;
        job.inputComponents = 4;
    } else {
        converted = chart.convertToFormat(QImage::Format_RGB888);
        rows = &converted;
    }
    const bool ok = Compress(job, *rows);
    TEncodeResult result;
    if (ok) {
        result.ok = true;
        result.jpeg = QByteArray(reinterpret_cast<const char*>(job.output), static_cast<qsizetype>(job.outputSize));
    } else {
        result.error = QString::fromLocal8Bit(job.error.message);
    }
    std::free(job.output);
    return result;
}

TSaveResult SaveChartJpeg(const QImage& chart, const QString& path)
{
    return SaveChartJpeg(chart, path, WriteAll);
}

TSaveResult SaveChartJpeg(const QImage& chart, const QString& path, const TJpegWriter& writer)
{
    const TEncodeResult encoded = EncodeChartJpeg(chart);
    if (!encoded.ok)
        return Failure(path, encoded.error);

    // QSaveFile writes into a temporary file beside the target and renames it over the target in commit(),
    // after flushing it to disk; until then the old file stays untouched, and a dropped QSaveFile leaves nothing.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return Failure(path, FailureReason(file, errno));
    if (const QString reason = writer(file, encoded.jpeg); !reason.isEmpty()) {
        file.cancelWriting();
        return Failure(path, reason);
    }
    errno = 0;
    if (!file.commit())
        return Failure(path, FailureReason(file, errno));
    return {true, {}};
}

} // namespace kondiciogram
