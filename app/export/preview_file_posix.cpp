// The preview's file on POSIX: opened non-blocking, then checked through its descriptor.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kondiciogram {

std::unique_ptr<TPreviewFile> TPreviewFile::Open(const std::filesystem::path& path)
{
    // O_NONBLOCK: a FIFO opens at once without a writer, a device without its carrier; O_NOCTTY: a terminal never
    // becomes the program's.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<TPreviewFile>(new TPreviewFile(fd));
}

TPreviewFile::~TPreviewFile()
{
    ::close(static_cast<int>(Handle));
}

std::ptrdiff_t TPreviewFile::Read(unsigned char* into, std::size_t size)
{
    const std::size_t count = std::min<std::size_t>(size, SSIZE_MAX);
    for (;;) {
        const ssize_t read = ::read(static_cast<int>(Handle), into, count);
        if (read >= 0 || errno != EINTR)
            return read;
    }
}

} // namespace kondiciogram
