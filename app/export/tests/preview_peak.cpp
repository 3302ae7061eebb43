// Previews one file, as the save dialog's pane does, in a fresh process: fails when the process's peak memory grew
// by more than a preview may add, exits 77 in a build with AddressSanitizer. Usage: preview_peak FILE
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "jpeg_preview.h"

using namespace kondiciogram;

namespace {

// AddressSanitizer's redzones, quarantine and shadow memory set such a build's peak, not the preview: measured, not
// checked there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool PeakMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool PeakMeaningful = false;
#else
constexpr bool PeakMeaningful = true;
#endif
#else
constexpr bool PeakMeaningful = true;
#endif

// The exit code of a check that cannot run here.
constexpr int Skipped = 77;

// The kernel's peak resident size of this process so far (VmHWM), in bytes.
std::uint64_t PeakBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toULongLong() * 1024;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: preview_peak FILE\n");
        return 2;
    }
    const std::uint64_t before = PeakBytes();
    const TJpegPreview preview = LoadJpegPreview(QString::fromLocal8Bit(argv[1]), QSize(160, 120));
    const std::uint64_t after = PeakBytes();
    if (before == 0 || after == 0) {
        std::fprintf(stderr, "no VmHWM in /proc/self/status\n");
        return 1;
    }
    const std::uint64_t growth = after - before;
    const std::string shown =
        preview.status == TJpegPreview::TStatus::Shown
            ? "shown " + std::to_string(preview.picture.width()) + "x" + std::to_string(preview.picture.height())
            : "nothing";
    std::printf("%s: %s (status %d), peak grew by %llu kB (at most %llu kB)\n", argv[1], shown.c_str(),
                static_cast<int>(preview.status), static_cast<unsigned long long>(growth / 1000),
                static_cast<unsigned long long>(MaxPreviewMemory / 1000));
    if (!PeakMeaningful)
        return Skipped;
    return growth <= MaxPreviewMemory ? 0 : 1;
}
