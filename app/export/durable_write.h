// Writing a file so that it is either the old one or the whole new one, even after a crash or a power loss.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace kondiciogram {

struct TWriteOutcome {
    enum class TStatus {
        Written,           // the whole new file is on disk under its name
        Failed,            // nothing changed: a new name does not exist, an existing file is as it was
        WrittenNotDurable, // the file has its name, but the folder could not be forced to disk
    };
    TStatus status = TStatus::Failed;
    QString reason; // the system's reason, for Failed and WrittenNotDurable
    // The folder may not be written, so an existing file was overwritten where it stands: not atomic.
    bool inPlace = false;
};

// Puts bytes into the open file; 0, or the errno of the failure (on Windows, the system's error code). Tests
// replace it to make a write fail midway.
using TByteWriter = std::function<int(int fd, QByteArrayView bytes)>;

// Writes `bytes` to `path`: into a new file beside it, which is forced to disk, then given the name, then
// the folder is forced to disk. A symbolic link is followed to the file it names. An existing file keeps its
// permissions, and one the user may not write is refused, as is a folder. Where the folder may not be written
// but the existing file may, the file is overwritten in place, after a check that the disk has room.
// Ours rather than QSaveFile, which writes a temporary file and renames it too: QSaveFile never syncs the folder
// after the rename, so a power loss soon after a save can take the new name away, and it ignores a failure of the
// data's sync, so a disk that did not take the bytes would still be reported as saved.
TWriteOutcome WriteFileDurably(const QString& path, QByteArrayView bytes, const TByteWriter& writer = {});

#ifdef Q_OS_UNIX
// What a failed sync of the folder (the errno `error`) means for a file that already has its name. EINVAL says
// that the file system cannot sync a folder at all: nothing more could be done, so the save counts as done.
TWriteOutcome FolderSyncOutcome(int error);
#endif

} // namespace kondiciogram
