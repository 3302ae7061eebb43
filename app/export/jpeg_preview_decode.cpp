// The preview's decode: libjpeg fed from the input a chunk at a time, stopped by its progress monitor and its
// memory manager at the bounds, and a CMYK picture turned into RGB.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_preview_decode.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "jpeg_error.h"

namespace kondiciogram {

namespace {

using TClock = std::chrono::steady_clock;

// The first bytes of every JPEG: start of image, then the next marker.
constexpr std::array<unsigned char, 3> JpegStart{0xFF, 0xD8, 0xFF};
constexpr std::size_t ReadChunk = 64 * 1024;

// Why the decode was left by a jump of ours rather than by libjpeg's error.
enum class TStop {
    None,
    Cancelled,
    TooManyScans,
    TooManyBytes,
    OutOfTime,
    ReadFailed,
};

struct TPreviewJob;

struct TSource {
    jpeg_source_mgr pub;
    TPreviewJob* job;
};

struct TProgress {
    jpeg_progress_mgr pub;
    TPreviewJob* job;
};

// Lives outside the frame that calls setjmp, so nothing in it is lost or stale after the jump; its vectors are
// sized only between libjpeg's calls, never while a jump can leave one half made.
struct TPreviewJob {
    jpeg_decompress_struct cinfo;
    TJpegError error;
    TSource source;
    TProgress progress;
    TPreviewInput* input = nullptr;
    const TPreviewCancel* cancelled = nullptr;
    TClock::time_point deadline;
    std::uint64_t bytesRead = 0;
    bool startGiven = false;
    TStop stop = TStop::None;
    std::array<unsigned char, ReadChunk> buffer;
    std::vector<unsigned char> cmykRow;
    TPreviewPixels result;
};

TPreviewJob& JobOf(j_decompress_ptr cinfo)
{
    return *reinterpret_cast<TSource*>(cinfo->src)->job;
}

[[noreturn]] void Stop(TPreviewJob& job, TStop why)
{
    job.stop = why;
    std::longjmp(job.error.jump, 1);
}

bool Cancelled(const TPreviewJob& job)
{
    return job.cancelled && *job.cancelled && (*job.cancelled)();
}

void InitSource(j_decompress_ptr) { }
void TermSource(j_decompress_ptr) { }

// The checked start first, then the file a chunk at a time, never past the bound; at the end libjpeg's own
// answer to a file that stops early, a warning and a made-up end of image.
boolean FillInput(j_decompress_ptr cinfo)
{
    TPreviewJob& job = JobOf(cinfo);
    if (Cancelled(job))
        Stop(job, TStop::Cancelled);
    std::size_t got = 0;
    if (!job.startGiven) {
        job.startGiven = true;
        std::memcpy(job.buffer.data(), JpegStart.data(), JpegStart.size());
        got = JpegStart.size();
    } else {
        if (job.bytesRead >= MaxPreviewFileBytes)
            Stop(job, TStop::TooManyBytes);
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(job.buffer.size(), MaxPreviewFileBytes - job.bytesRead));
        const std::ptrdiff_t read = job.input->Read(job.buffer.data(), wanted);
        if (read < 0)
            Stop(job, TStop::ReadFailed);
        got = static_cast<std::size_t>(read);
        job.bytesRead += got;
        if (got == 0) {
            WARNMS(cinfo, JWRN_JPEG_EOF);
            job.buffer[0] = 0xFF;
            job.buffer[1] = JPEG_EOI;
            got = 2;
        }
    }
    cinfo->src->next_input_byte = job.buffer.data();
    cinfo->src->bytes_in_buffer = got;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr& source = *cinfo->src;
    auto left = static_cast<std::size_t>(count);
    while (left > source.bytes_in_buffer) {
        left -= source.bytes_in_buffer;
        FillInput(cinfo);
    }
    source.next_input_byte += left;
    source.bytes_in_buffer -= left;
}

// Called by libjpeg once per row of blocks it decodes or outputs, in every pass.
void MonitorProgress(j_common_ptr cinfo)
{
    TPreviewJob& job = *reinterpret_cast<TProgress*>(cinfo->progress)->job;
    if (Cancelled(job))
        Stop(job, TStop::Cancelled);
    if (job.cinfo.input_scan_number > MaxPreviewScans)
        Stop(job, TStop::TooManyScans);
    if (TClock::now() > job.deadline)
        Stop(job, TStop::OutOfTime);
}

unsigned ScaledSide(unsigned side, unsigned numerator)
{
    return static_cast<unsigned>((static_cast<std::uint64_t>(side) * numerator + 7) / 8);
}

// The numerator over 8 of the smallest scale whose output still covers `wanted`, as libjpeg rounds its sides.
unsigned ScaleNumerator(TPreviewSize size, TPreviewSize wanted)
{
    for (unsigned n = 1; n < 8; ++n)
        if (ScaledSide(size.width, n) >= wanted.width && ScaledSide(size.height, n) >= wanted.height)
            return n;
    return 8;
}

int OrientationOfMarkers(const jpeg_decompress_struct& cinfo)
{
    for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1) {
            const int orientation = ExifOrientation(marker->data, marker->data_length);
            if (orientation != 1)
                return orientation;
        }
    return 1;
}

unsigned char Product(unsigned a, unsigned b)
{
    return static_cast<unsigned char>((a * b + 127) / 255);
}

// Adobe's applications write CMYK inverted (0 is full ink), and libjpeg gives it back as stored.
void CmykToRgb(const unsigned char* cmyk, unsigned width, bool inverted, unsigned char* rgb)
{
    for (unsigned x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int i = 0; i < 3; ++i)
            rgb[i] = Product(inverted ? cmyk[i] : 255u - cmyk[i], k);
    }
}

bool WithinBounds(const jpeg_decompress_struct& cinfo)
{
    return cinfo.image_width <= MaxPreviewSide && cinfo.image_height <= MaxPreviewSide
           && static_cast<std::uint64_t>(cinfo.image_width) * cinfo.image_height <= MaxPreviewPixels;
}

// Holds no object with a destructor: libjpeg, the source and the monitor may leave this function by longjmp.
TPreviewStatus Decode(TPreviewJob& job, TPreviewSize box)
{
    job.cinfo.err = JumpingJpegErrors(job.error, TJpegWarnings::Fatal);
    if (setjmp(job.error.jump) != 0) {
        jpeg_destroy_decompress(&job.cinfo);
        switch (job.stop) {
        case TStop::Cancelled:
            return TPreviewStatus::Cancelled;
        case TStop::TooManyScans:
            return TPreviewStatus::TooManyScans;
        case TStop::TooManyBytes:
            return TPreviewStatus::TooLarge;
        case TStop::OutOfTime:
            return TPreviewStatus::OutOfTime;
        case TStop::ReadFailed:
            return TPreviewStatus::Broken;
        case TStop::None:
            break;
        }
        const int code = job.error.pub.msg_code;
        return code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY ? TPreviewStatus::TooMuchMemory
                                                                           : TPreviewStatus::Broken;
    }
    jpeg_create_decompress(&job.cinfo);
    job.cinfo.mem->max_memory_to_use = MaxPreviewDecoderMemory;
    job.source.job = &job;
    job.source.pub.init_source = InitSource;
    job.source.pub.fill_input_buffer = FillInput;
    job.source.pub.skip_input_data = SkipInput;
    job.source.pub.resync_to_restart = jpeg_resync_to_restart;
    job.source.pub.term_source = TermSource;
    job.source.pub.next_input_byte = nullptr;
    job.source.pub.bytes_in_buffer = 0;
    job.cinfo.src = &job.source.pub;
    job.progress.job = &job;
    job.progress.pub.progress_monitor = MonitorProgress;
    job.cinfo.progress = &job.progress.pub;
    jpeg_save_markers(&job.cinfo, JPEG_APP0 + 1, 0xFFFF);

    jpeg_read_header(&job.cinfo, TRUE);
    TPreviewPixels& result = job.result;
    result.stored = {job.cinfo.image_width, job.cinfo.image_height};
    if (!WithinBounds(job.cinfo)) {
        jpeg_destroy_decompress(&job.cinfo);
        return TPreviewStatus::TooLarge;
    }
    result.orientation = OrientationOfMarkers(job.cinfo);
    const bool sideways = TurnsSideways(result.orientation);
    const TPreviewSize upright = sideways ? TPreviewSize{result.stored.height, result.stored.width} : result.stored;
    const TPreviewSize shown = PreviewShownSize(upright, box);
    const TPreviewSize wanted = sideways ? TPreviewSize{shown.height, shown.width} : shown;
    const bool cmyk = job.cinfo.jpeg_color_space == JCS_CMYK || job.cinfo.jpeg_color_space == JCS_YCCK;
    job.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    job.cinfo.scale_num = ScaleNumerator(result.stored, wanted);
    job.cinfo.scale_denom = 8;

    // A multi-scan file is read whole here, every scan of it, under the monitor.
    jpeg_start_decompress(&job.cinfo);
    const unsigned width = job.cinfo.output_width;
    const unsigned height = job.cinfo.output_height;
    result.decoded = {width, height};
    result.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    if (cmyk)
        job.cmykRow.resize(static_cast<std::size_t>(width) * 4);
    const bool inverted = job.cinfo.saw_Adobe_marker != 0;
    while (job.cinfo.output_scanline < height) {
        unsigned char* rgbRow = result.rgb.data() + static_cast<std::size_t>(job.cinfo.output_scanline) * width * 3;
        JSAMPROW row = cmyk ? job.cmykRow.data() : rgbRow;
        jpeg_read_scanlines(&job.cinfo, &row, 1);
        if (cmyk)
            CmykToRgb(job.cmykRow.data(), width, inverted, rgbRow);
    }
    jpeg_finish_decompress(&job.cinfo);
    jpeg_destroy_decompress(&job.cinfo);
    return TPreviewStatus::Shown;
}

// Reads until `size` bytes are in or the input ends.
std::size_t ReadFully(TPreviewInput& input, unsigned char* into, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const std::ptrdiff_t read = input.Read(into + got, size - got);
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    return got;
}

} // namespace

std::ptrdiff_t TMemoryPreviewInput::Read(unsigned char* into, std::size_t size)
{
    const std::size_t count = std::min(size, Left);
    if (count > 0)
        std::memcpy(into, Data, count);
    Data += count;
    Left -= count;
    return static_cast<std::ptrdiff_t>(count);
}

TPreviewSize PreviewShownSize(TPreviewSize size, TPreviewSize box)
{
    if (size.width == 0 || size.height == 0)
        return {};
    box = {std::max(box.width, 1u), std::max(box.height, 1u)};
    if (size.width <= box.width && size.height <= box.height)
        return size;
    const std::uint64_t w = size.width, h = size.height;
    TPreviewSize shown = w * box.height <= h * box.width
                             ? TPreviewSize{static_cast<unsigned>(w * box.height / h), box.height}
                             : TPreviewSize{box.width, static_cast<unsigned>(h * box.width / w)};
    return {std::max(shown.width, 1u), std::max(shown.height, 1u)};
}

TPreviewPixels DecodeJpegPreview(TPreviewInput& input, TPreviewSize box, const TPreviewCancel& cancelled)
{
    std::array<unsigned char, JpegStart.size()> start{};
    if (ReadFully(input, start.data(), start.size()) != start.size() || start != JpegStart)
        return {};
    auto job = std::make_unique<TPreviewJob>();
    job->input = &input;
    job->cancelled = &cancelled;
    job->bytesRead = start.size();
    job->deadline = TClock::now() + std::chrono::seconds(PreviewBackstopSeconds);
    const TPreviewStatus status = Decode(*job, box);
    TPreviewPixels result = std::move(job->result);
    result.status = status;
    if (status != TPreviewStatus::Shown) {
        result.decoded = {};
        result.rgb = {};
    }
    return result;
}

int ExifOrientation(const unsigned char* data, std::size_t size)
{
    static constexpr unsigned char ExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    constexpr std::size_t OrientationTag = 0x0112;
    constexpr unsigned Short = 3;
    if (size < sizeof ExifHeader || std::memcmp(data, ExifHeader, sizeof ExifHeader) != 0)
        return 1;
    const unsigned char* tiff = data + sizeof ExifHeader;
    const std::size_t length = size - sizeof ExifHeader;
    if (length < 8)
        return 1;
    bool little = false;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (tiff[0] != 'M' || tiff[1] != 'M')
        return 1;
    // Every read below is checked against `length` first.
    const auto u16 = [&](std::size_t at) -> unsigned {
        return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
    };
    const auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16
                      : static_cast<std::uint32_t>(u16(at)) << 16 | u16(at + 2);
    };
    if (u16(2) != 42)
        return 1;
    const std::size_t directory = u32(4);
    if (directory > length || length - directory < 2)
        return 1;
    const unsigned entries = u16(directory);
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * static_cast<std::size_t>(i);
        if (entry > length || length - entry < 12)
            return 1;
        if (u16(entry) != OrientationTag)
            continue;
        const unsigned value = u16(entry + 8);
        return u16(entry + 2) == Short && u32(entry + 4) == 1 && value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

} // namespace kondiciogram
