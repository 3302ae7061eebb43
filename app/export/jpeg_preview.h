// A small picture of a JPEG file for the save dialog's preview, decoded by libjpeg at a reduced scale.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace kondiciogram {

struct TJpegPreview {
    enum class TStatus {
        Shown,    // picture holds the file scaled to fit, size the file's own
        NotAFile, // a folder, a missing name, a device, or a file too big to be a picture to preview
        Broken,   // not a JPEG, or one that libjpeg warns or fails about
        TooLarge, // the header claims more pixels than a preview decodes; nothing was decoded
    };
    TStatus status = TStatus::NotAFile;
    QImage picture;
    QSize size;
};

// The larger of a picture's sides that a preview decodes, and its largest area.
inline constexpr int MaxPreviewSide = 16384;
inline constexpr qint64 MaxPreviewPixels = 64LL * 1000 * 1000;

// Reads the file at `path` only if it is a plain file, and decodes it at the smallest of libjpeg's scales n/8
// that still covers `box`, then scales it down to fit `box` (a smaller picture stays 1:1). Anything libjpeg warns about
// counts as broken, since a damaged file would otherwise show as a picture.
TJpegPreview LoadJpegPreview(const QString& path, QSize box);

} // namespace kondiciogram
