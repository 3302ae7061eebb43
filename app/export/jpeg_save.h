// Saving the chart as a baseline JPEG file without ever leaving a damaged or half-written file behind.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

#include "durable_write.h"

namespace kondiciogram {

struct TSaveResult {
    bool ok = false;
    QString error; // For the user: what failed, the path and the system's reason. Empty when ok.
};

struct TEncodeResult {
    bool ok = false;
    QByteArray jpeg;
    QString error; // libjpeg's own message when it refused the image.
};

// The name the chart is saved under: a name without a three-letter extension gets ".jpg".
QString JpegFileName(const QString& chosen);

// True when saving under `finalName` (already passed through JpegFileName) would replace a file, so the user
// must be asked first. A folder is no file to replace: saving there fails with its own error.
bool NeedsReplaceQuestion(const QString& finalName);

// Baseline colour JFIF at quality 90 from the image's RGB colours: the same bytes whatever its format.
// A Format_RGB32 picture goes to the encoder without any conversion, so it is the quickest to save.
TEncodeResult EncodeChartJpeg(const QImage& chart);

// Encodes `chart` whole in memory, then writes it to `path` durably (WriteFileDurably): on failure `path` is
// as it was before, except where the folder may not be written and the file was overwritten in place. The
// error names the path and the system's reason, in the window's language. `writer` is for tests.
TSaveResult SaveChartJpeg(const QImage& chart, const QString& path, const TByteWriter& writer = {});

} // namespace kondiciogram
