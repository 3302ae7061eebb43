// The preview's picture: the file opened without waiting, decoded without Qt, then turned and scaled by Qt.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_preview.h"

#include <QFile>
#include <QTransform>

#include <filesystem>

#include "preview_file.h"

namespace kondiciogram {

namespace {

std::filesystem::path NativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// EXIF's orientations as the turn that stands the picture upright.
QImage Upright(const QImage& stored, int orientation)
{
    const auto turned = [&stored](int degrees) { return stored.transformed(QTransform().rotate(degrees)); };
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.mirrored(true, true);
    case 4:
        return stored.mirrored(false, true);
    case 5:
        return turned(90).mirrored(true, false);
    case 6:
        return turned(90);
    case 7:
        return turned(90).mirrored(false, true);
    case 8:
        return turned(270);
    default:
        return stored;
    }
}

} // namespace

TJpegPreview LoadJpegPreview(const QString& path, QSize box, const TPreviewCancel& cancelled)
{
    using TStatus = TJpegPreview::TStatus;
    if (path.isEmpty())
        return {};
    const std::unique_ptr<TPreviewFile> file = TPreviewFile::Open(NativePath(path));
    if (!file)
        return {};
    const TPreviewSize boxSize{static_cast<unsigned>(std::max(box.width(), 1)),
                               static_cast<unsigned>(std::max(box.height(), 1))};
    TPreviewPixels pixels = DecodeJpegPreview(*file, boxSize, cancelled);
    if (pixels.status != TStatus::Shown)
        return {pixels.status, {}, {}};

    const QImage decoded(pixels.rgb.data(), static_cast<int>(pixels.decoded.width),
                         static_cast<int>(pixels.decoded.height), static_cast<qsizetype>(pixels.decoded.width) * 3,
                         QImage::Format_RGB888);
    const bool sideways = TurnsSideways(pixels.orientation);
    const TPreviewSize upright = sideways ? TPreviewSize{pixels.stored.height, pixels.stored.width} : pixels.stored;
    const TPreviewSize shown = PreviewShownSize(upright, boxSize);
    // Scaled while still stored, the cheaper way round, to the shown size turned back.
    const QSize scaledSize = sideways ? QSize(static_cast<int>(shown.height), static_cast<int>(shown.width))
                                      : QSize(static_cast<int>(shown.width), static_cast<int>(shown.height));
    // The copy owns its pixels; `decoded` only borrows the decode's.
    const QImage scaled = scaledSize == decoded.size()
                              ? decoded.copy()
                              : decoded.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {TStatus::Shown, Upright(scaled, pixels.orientation),
            QSize(static_cast<int>(pixels.stored.width), static_cast<int>(pixels.stored.height))};
}

} // namespace kondiciogram
