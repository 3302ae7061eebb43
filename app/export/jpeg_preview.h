// A small picture of a JPEG file for the save dialog's preview: the bounded decode, turned upright and fitted.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "jpeg_preview_decode.h"

namespace kondiciogram {

struct TJpegPreview {
    using TStatus = TPreviewStatus;
    TStatus status = TStatus::NotAFile;
    QImage picture; // Shown: the picture upright, fitted into the box, never enlarged, at least 1 x 1
    QSize size;     // Shown: the picture's size as the file stores it, before its orientation
};

// Opens `path` only as a regular file (TPreviewFile) and decodes it within the decode's bounds
// (DecodeJpegPreview); safe to call on any thread. `cancelled` is asked as the decode goes.
TJpegPreview LoadJpegPreview(const QString& path, QSize box, const TPreviewCancel& cancelled = {});

} // namespace kondiciogram
