// Chart to JFIF through libjpeg's compression API, encoded in memory and then written durably.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_save.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "jpeg_error.h"

namespace kondiciogram {

namespace {

constexpr int JpegQuality = 90;

using TRgbxTable = std::array<std::array<unsigned char, 4>, 256>;

// Lives outside the frame that calls setjmp, so nothing in it is lost or stale after the jump.
struct TCompressJob {
    jpeg_compress_struct cinfo;
    TJpegError error;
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
    job.cinfo.err = JumpingJpegErrors(job.error, TJpegWarnings::Ignored);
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
    jpeg_set_quality(&job.cinfo, JpegQuality, TRUE);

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

TSaveResult Failure(const QString& path, const QString& reason)
{
    const QString why = reason.isEmpty() ? QCoreApplication::translate("kondiciogram", "neznama chyba") : reason;
    return {false, QCoreApplication::translate("kondiciogram", "Graf sa nepodarilo ulozit do suboru \"%1\": %2")
                       .arg(QDir::toNativeSeparators(path), why)};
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
    return QFileInfo(finalName).isFile();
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

TSaveResult SaveChartJpeg(const QImage& chart, const QString& path, const TByteWriter& writer)
{
    const TEncodeResult encoded = EncodeChartJpeg(chart);
    if (!encoded.ok)
        return Failure(path, encoded.error);

    const TWriteOutcome written = WriteFileDurably(path, encoded.jpeg, writer);
    switch (written.status) {
    case TWriteOutcome::TStatus::Written:
        return {true, {}};
    case TWriteOutcome::TStatus::WrittenNotDurable:
        return {false, QCoreApplication::translate("kondiciogram",
                                                   "Graf je ulozeny do suboru \"%1\", ale po vypadku napajania sa moze "
                                                   "stratit: %2")
                           .arg(QDir::toNativeSeparators(path), written.reason)};
    case TWriteOutcome::TStatus::Failed:
        break;
    }
    return Failure(path, written.reason);
}

} // namespace kondiciogram
