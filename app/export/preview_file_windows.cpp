// The preview's file on Windows: opened for reading with every sharing allowed, then checked through its handle.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_file.h"

#include <algorithm>

#include <windows.h>

namespace kondiciogram {

std::unique_ptr<TPreviewFile> TPreviewFile::Open(const std::filesystem::path& path)
{
    // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS; a busy pipe fails at once rather than waiting.
    const HANDLE handle =
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &information)
        || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::CloseHandle(handle);
        return nullptr;
    }
    return std::unique_ptr<TPreviewFile>(new TPreviewFile(reinterpret_cast<std::intptr_t>(handle)));
}

TPreviewFile::~TPreviewFile()
{
    ::CloseHandle(reinterpret_cast<HANDLE>(Handle));
}

std::ptrdiff_t TPreviewFile::Read(unsigned char* into, std::size_t size)
{
    DWORD read = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::ReadFile(reinterpret_cast<HANDLE>(Handle), into, count, &read, nullptr))
        return -1;
    return static_cast<std::ptrdiff_t>(read);
}

} // namespace kondiciogram
