// libFuzzer target: arbitrary bytes as the file the save dialog's preview decodes, once whole and once cancelled
// at a point the bytes choose.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_preview_decode.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kondiciogram;

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

constexpr TPreviewSize Box{160, 120};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int orientation = ExifOrientation(data, size);
    Check(orientation >= 1 && orientation <= 8, "orientation in EXIF's range");

    TMemoryPreviewInput whole(data, size);
    const TPreviewPixels pixels = DecodeJpegPreview(whole, Box);
    Check(pixels.status != TPreviewStatus::Cancelled && pixels.status != TPreviewStatus::NotAFile,
          "uncancelled memory is cancelled or no file");
    if (pixels.status == TPreviewStatus::Shown) {
        Check(pixels.stored.width >= 1 && pixels.stored.height >= 1, "stored size");
        Check(pixels.stored.width <= MaxPreviewSide && pixels.stored.height <= MaxPreviewSide, "side bound");
        Check(static_cast<std::uint64_t>(pixels.stored.width) * pixels.stored.height <= MaxPreviewPixels,
              "pixel bound");
        Check(pixels.decoded.width >= 1 && pixels.decoded.height >= 1, "decoded size");
        Check(pixels.decoded.width <= pixels.stored.width && pixels.decoded.height <= pixels.stored.height,
              "decoded no larger than stored");
        Check(pixels.rgb.size() == static_cast<std::size_t>(pixels.decoded.width) * pixels.decoded.height * 3,
              "pixels fill the decoded size");
        Check(pixels.orientation >= 1 && pixels.orientation <= 8, "orientation");
        // The shown size fits the box and the decode covers it.
        const bool sideways = TurnsSideways(pixels.orientation);
        const TPreviewSize shown =
            PreviewShownSize(sideways ? TPreviewSize{pixels.stored.height, pixels.stored.width} : pixels.stored, Box);
        Check(shown.width >= 1 && shown.height >= 1 && shown.width <= Box.width && shown.height <= Box.height,
              "shown within the box");
        Check((sideways ? pixels.decoded.height : pixels.decoded.width) >= shown.width
                  && (sideways ? pixels.decoded.width : pixels.decoded.height) >= shown.height,
              "decoded covers the shown size");
    } else {
        Check(pixels.rgb.empty(), "no pixels without a picture");
    }

    // Cancelled at the first byte's count of questions: every way out of libjpeg releases what it took.
    if (size == 0)
        return 0;
    const unsigned stopAt = data[0];
    unsigned asked = 0;
    TMemoryPreviewInput again(data, size);
    const TPreviewPixels cancelled = DecodeJpegPreview(again, Box, [&asked, stopAt] { return asked++ >= stopAt; });
    Check(cancelled.status == TPreviewStatus::Cancelled || cancelled.status == pixels.status, "a cancel only cancels");
    return 0;
}
