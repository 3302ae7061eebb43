// A file opened for the save dialog's preview without ever waiting on it: only a regular file is read.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "jpeg_preview_decode.h"

namespace kondiciogram {

class TPreviewFile final : public TPreviewInput {
public:
    // The file at `path`, or nullptr where it is no regular file or cannot be opened. The open itself cannot block
    // (a pipe or a device is opened without waiting for a writer or a carrier), and what it opened is checked, not
    // the name, so a name swapped for a pipe in between is closed unread.
    static std::unique_ptr<TPreviewFile> Open(const std::filesystem::path& path);
    ~TPreviewFile() override;
    TPreviewFile(const TPreviewFile&) = delete;
    TPreviewFile& operator=(const TPreviewFile&) = delete;

    std::ptrdiff_t Read(unsigned char* into, std::size_t size) override;

private:
    explicit TPreviewFile(std::intptr_t handle) : Handle(handle) { }

    std::intptr_t Handle; // the descriptor, or Windows' HANDLE
};

} // namespace kondiciogram
