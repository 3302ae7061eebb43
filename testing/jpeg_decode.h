// Reading a JPEG file back with libjpeg for the tests: its header facts, quantisation tables and pixels, how far
// they are from the picture encoded; a header made to claim another size.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace kondiciogram::test {

struct TDecodedJpeg {
    bool ok = false;
    QString error;
    int width = 0;
    int height = 0;
    int components = 0;
    bool progressive = false;
    bool jfif = false;
    J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
    std::array<std::array<int, DCTSIZE2>, 2> quant{}; // [0] luminance, [1] chrominance, natural order.
    std::array<int, 3> quantIndex{};                  // Table used by each component.
    QImage pixels;                                    // RGB888.
};

namespace detail {
struct TDecodeError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};
[[noreturn]] inline void JumpOnDecodeError(j_common_ptr cinfo)
{
    auto* e = reinterpret_cast<TDecodeError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}
struct TDecodeJob {
    jpeg_decompress_struct cinfo;
    TDecodeError error;
};
inline bool Decode(TDecodeJob& job, const QByteArray& bytes, TDecodedJpeg& out)
{
    job.cinfo.err = jpeg_std_error(&job.error.pub);
    job.error.pub.error_exit = JumpOnDecodeError;
    if (setjmp(job.error.jump) != 0) {
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    jpeg_create_decompress(&job.cinfo);
    jpeg_mem_src(&job.cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&job.cinfo, TRUE);
    out.width = static_cast<int>(job.cinfo.image_width);
    out.height = static_cast<int>(job.cinfo.image_height);
    out.components = job.cinfo.num_components;
    out.progressive = job.cinfo.progressive_mode != 0;
    out.jfif = job.cinfo.saw_JFIF_marker != 0;
    out.colorSpace = job.cinfo.jpeg_color_space;
    for (int t = 0; t < 2; ++t) {
        if (job.cinfo.quant_tbl_ptrs[t] == nullptr)
            continue;
        for (int i = 0; i < DCTSIZE2; ++i)
            out.quant[t][i] = job.cinfo.quant_tbl_ptrs[t]->quantval[i];
    }
    for (int c = 0; c < job.cinfo.num_components && c < 3; ++c)
        out.quantIndex[c] = job.cinfo.comp_info[c].quant_tbl_no;
    job.cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&job.cinfo);
    out.pixels = QImage(out.width, out.height, QImage::Format_RGB888);
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        JSAMPROW row = out.pixels.scanLine(static_cast<int>(job.cinfo.output_scanline));
        jpeg_read_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&job.cinfo);
    jpeg_destroy_decompress(&job.cinfo);
    return true;
}
} // namespace detail

inline TDecodedJpeg DecodeJpeg(const QByteArray& bytes)
{
    TDecodedJpeg out;
    detail::TDecodeJob job{};
    out.ok = detail::Decode(job, bytes, out);
    if (!out.ok)
        out.error = QString::fromLocal8Bit(job.error.message);
    return out;
}

// The mean difference per channel between two pictures, 255 when their sizes differ. JPEG's error at quality 90
// on a chart stays far below what a different or a blank picture gives.
inline double MeanDifference(const QImage& decoded, const QImage& expected)
{
    const QImage a = decoded.convertToFormat(QImage::Format_RGB888);
    const QImage b = expected.convertToFormat(QImage::Format_RGB888);
    if (a.size() != b.size())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* pa = a.constScanLine(y);
        const uchar* pb = b.constScanLine(y);
        for (int x = 0; x < a.width() * 3; ++x)
            sum += std::abs(int(pa[x]) - int(pb[x]));
    }
    return sum / (a.width() * a.height() * 3.0);
}

// The same JPEG with its frame header claiming width x height, the entropy-coded data left as it was.
inline QByteArray WithClaimedSize(QByteArray jpeg, int width, int height)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xff && (marker == 0xc0 || marker == 0xc2)) {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height & 0xff);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width & 0xff);
            return jpeg;
        }
    }
    return {};
}

} // namespace kondiciogram::test
