// The preview's decode: the whole file in memory, its header checked before any pixel is decoded.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_preview.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace kondiciogram {

namespace {

// A JPEG of the largest picture a preview decodes is far smaller than this; a bigger file is read no further.
constexpr qint64 MaxPreviewFileBytes = 64LL * 1024 * 1024;

// libjpeg's errors and warnings both end the decode: the jump goes back to the decoding function.
struct TPreviewError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<TPreviewError*>(cinfo->err)->jump, 1);
}

// Level -1 is a warning about the data (a truncated file, a corrupt segment); higher levels are trace messages.
void JumpOnWarning(j_common_ptr cinfo, int level)
{
    if (level < 0)
        JumpOnError(cinfo);
}

// Lives outside the frame that calls setjmp, so nothing in it is lost or stale after the jump.
struct TPreviewJob {
    jpeg_decompress_struct cinfo;
    TPreviewError error;
    QImage decoded;
    QSize size;
    bool tooLarge = false;
};

// The numerator over 8 of the smallest scale at which the picture still covers the box.
unsigned ScaleNumerator(QSize size, QSize box)
{
    for (unsigned n = 1; n < 8; ++n)
        if (size.width() * static_cast<qint64>(n) >= box.width() * 8LL
            && size.height() * static_cast<qint64>(n) >= box.height() * 8LL)
            return n;
    return 8;
}

// Holds no object with a destructor: libjpeg may leave this function by longjmp.
bool Decode(TPreviewJob& job, const QByteArray& bytes, QSize box)
{
    job.cinfo.err = jpeg_std_error(&job.error.pub);
    job.error.pub.error_exit = JumpOnError;
    job.error.pub.emit_message = JumpOnWarning;
    if (setjmp(job.error.jump) != 0) {
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    jpeg_create_decompress(&job.cinfo);
    jpeg_mem_src(&job.cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&job.cinfo, TRUE);
    const JDIMENSION width = job.cinfo.image_width;
    const JDIMENSION height = job.cinfo.image_height;
    if (width > MaxPreviewSide || height > MaxPreviewSide
        || static_cast<qint64>(width) * static_cast<qint64>(height) > MaxPreviewPixels) {
        job.tooLarge = true;
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    job.size = QSize(static_cast<int>(width), static_cast<int>(height));
    job.cinfo.out_color_space = JCS_RGB;
    job.cinfo.scale_num = ScaleNumerator(job.size, box);
    job.cinfo.scale_denom = 8;
    jpeg_start_decompress(&job.cinfo);
    job.decoded = QImage(static_cast<int>(job.cinfo.output_width), static_cast<int>(job.cinfo.output_height),
                         QImage::Format_RGB888);
    if (job.decoded.isNull()) {
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        JSAMPROW row = job.decoded.scanLine(static_cast<int>(job.cinfo.output_scanline));
        jpeg_read_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&job.cinfo);
    jpeg_destroy_decompress(&job.cinfo);
    return true;
}

} // namespace

TJpegPreview LoadJpegPreview(const QString& path, QSize box)
{
    using TStatus = TJpegPreview::TStatus;
    // A pipe or a device could block the dialog, or never end.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > MaxPreviewFileBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(MaxPreviewFileBytes + 1);
    if (bytes.size() > MaxPreviewFileBytes)
        return {};

    TPreviewJob job{};
    if (!Decode(job, bytes, box.expandedTo(QSize(1, 1))))
        return {job.tooLarge ? TStatus::TooLarge : TStatus::Broken, {}, {}};
    // A picture smaller than the box is shown at 1:1, never enlarged.
    const QSize shown = job.decoded.size().boundedTo(job.decoded.size().scaled(box, Qt::KeepAspectRatio));
    const QImage picture = shown == job.decoded.size()
                               ? job.decoded
                               : job.decoded.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {TStatus::Shown, picture, job.size};
}

} // namespace kondiciogram
