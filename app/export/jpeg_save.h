// Saving the chart as a baseline JPEG file without ever leaving a damaged or half-written file behind.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <functional>

class QSaveFile;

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

// True when saving under `finalName` (already passed through JpegFileName) would replace a file,
// so the user must be asked first.
bool NeedsReplaceQuestion(const QString& finalName);

// Baseline colour JFIF at quality 90 from the image's RGB colours: the same bytes whatever its format.
// A Format_RGB32 picture goes to the encoder without any conversion, so it is the quickest to save.
TEncodeResult EncodeChartJpeg(const QImage& chart);

// Puts the encoded bytes into the open temporary file. Returns an empty string on success, else the
// system's reason. Tests replace it to make writing fail midway.
using TJpegWriter = std::function<QString(QSaveFile& file, QByteArrayView bytes)>;

// Encodes `chart` and writes it to `path` through a temporary file in the same folder, which replaces
// `path` only once every byte is on disk. On failure `path` is as it was before.
TSaveResult SaveChartJpeg(const QImage& chart, const QString& path);
TSaveResult SaveChartJpeg(const QImage& chart, const QString& path, const TJpegWriter& writer);

} // namespace kondiciogram
