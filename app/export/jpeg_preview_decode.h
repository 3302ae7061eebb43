// The save dialog's preview decode, without Qt: a JPEG read only as far as libjpeg needs it, at the smallest of its
// scales that still gives the shown size, within fixed bounds on its pixels, scans, memory and bytes, cancellable.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kondiciogram {

// The bounds of one preview. They depend on the file alone, never on the machine's speed or load, so that a file
// is shown or refused the same way everywhere; each one ends the decode as soon as it is passed.
// - The sides and pixels a preview decodes: JPEG allows 65535 x 65535, and a baseline file of any size streams
//   through libjpeg in a few rows of memory, but its every pixel is still entropy-decoded.
inline constexpr unsigned MaxPreviewSide = 16384;
inline constexpr std::uint64_t MaxPreviewPixels = 64ULL * 1000 * 1000;
// - Scans: a progressive photo has ten or so, a multi-scan encoder's optimised ones a few dozen; each scan of a
//   multi-scan file is decoded over the whole picture again, and libjpeg accepts the same scan repeated for ever.
inline constexpr int MaxPreviewScans = 100;
// - libjpeg's own memory, set as its max_memory_to_use: libjpeg reads it only when it lays out the coefficients of
//   a progressive or multi-scan file (2 bytes a pixel for every component at its own sampling), so this caps
//   exactly that buffer, which a preview at any scale needs whole. A 12-megapixel progressive photo needs about
//   36 MB at 4:2:0 and 72 MB at 4:4:4; beyond the cap libjpeg finds no backing store and the preview shows
//   nothing. With the picture decoded at 1/8 and its copies, a preview stays under 100 MB.
inline constexpr long MaxPreviewDecoderMemory = 80L * 1024 * 1024;
// What one preview may add to the program's memory at its peak, the bounds above keeping it so; a test measures it.
inline constexpr std::uint64_t MaxPreviewMemory = 100ULL * 1000 * 1000;
// - Bytes read: a JPEG within the bounds above is far smaller, so more data than this is no picture to preview.
inline constexpr std::uint64_t MaxPreviewFileBytes = 64ULL * 1024 * 1024;
// Only a backstop for what the bounds above cannot see (a hung disk, a stalled machine), generous since the dialog's
// decode runs below the window's priority: no result is meant to depend on it.
inline constexpr int PreviewBackstopSeconds = 60;

enum class TPreviewStatus {
    Shown,         // the picture is decoded
    NotAFile,      // a folder, a missing name, a pipe, a device: nothing was read
    Broken,        // not a JPEG, one that libjpeg cannot decode (12-bit among them), or warns about
    TooLarge,      // more sides, pixels or bytes than a preview decodes; the header said so before any pixel
    TooManyScans,  // more scans than a preview decodes
    TooMuchMemory, // a multi-scan file whose coefficients pass the decoder's memory
    Cancelled,     // the caller no longer wanted it
    OutOfTime,     // the backstop
};

// Where a preview's bytes come from: a file opened for the preview (preview_file.h), or memory.
class TPreviewInput {
public:
    virtual ~TPreviewInput() = default;
    // Up to `size` bytes into `into`: how many, 0 at the end, -1 after a read error.
    virtual std::ptrdiff_t Read(unsigned char* into, std::size_t size) = 0;
};

class TMemoryPreviewInput final : public TPreviewInput {
public:
    TMemoryPreviewInput(const unsigned char* data, std::size_t size) : Data(data), Left(size) { }
    std::ptrdiff_t Read(unsigned char* into, std::size_t size) override;

private:
    const unsigned char* Data;
    std::size_t Left;
};

struct TPreviewSize {
    unsigned width = 0;
    unsigned height = 0;
    friend bool operator==(const TPreviewSize&, const TPreviewSize&) = default;
};

struct TPreviewPixels {
    TPreviewStatus status = TPreviewStatus::Broken;
    TPreviewSize stored;  // the picture's size as the file stores it, before its orientation; set from the header on
    int orientation = 1;  // EXIF's 1 to 8: how the stored picture turns to stand upright
    TPreviewSize decoded; // rgb's size, in the stored orientation
    std::vector<unsigned char> rgb; // decoded.width x decoded.height pixels of 3 bytes, row after row
};

// Asked before every read and at every row libjpeg decodes: true ends the decode as Cancelled.
using TPreviewCancel = std::function<bool()>;

// The size a picture of `size` is shown at in `box`: fitted with its aspect kept, never enlarged, and at least one
// pixel each way, so that a picture thinner than the box's proportion still shows.
TPreviewSize PreviewShownSize(TPreviewSize size, TPreviewSize box);

// True for EXIF's orientations 5 to 8, which stand the stored picture on its side.
constexpr bool TurnsSideways(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// Checks that `input` starts as a JPEG (FF D8 FF) before reading on, then decodes it at the smallest scale n/8 at
// which the picture, turned upright, still covers its shown size in `box`. CMYK and YCCK files come out as RGB
// (Adobe's inverted CMYK where the file has Adobe's marker). Anything libjpeg warns about counts as broken, since a
// damaged file would otherwise show as a picture.
TPreviewPixels DecodeJpegPreview(TPreviewInput& input, TPreviewSize box, const TPreviewCancel& cancelled = {});

// EXIF's orientation in the data of an APP1 segment ("Exif" and a TIFF header), 1 where it has none or a bad one.
int ExifOrientation(const unsigned char* data, std::size_t size);

} // namespace kondiciogram
