// The durable write on POSIX: a temporary file, one sync of its data, its name in one step, one sync of the folder.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "durable_write.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kondiciogram {

namespace {

using TStatus = TWriteOutcome::TStatus;

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

TWriteOutcome Failed(int error)
{
    return {TStatus::Failed, Reason(error), false};
}

// Closes a descriptor when it goes out of scope.
class TDescriptor {
public:
    explicit TDescriptor(int fd = -1) : Number(fd) { }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor()
    {
        if (Number >= 0)
            ::close(Number);
    }
    int Fd() const { return Number; }
    // Closes now and says whether the kernel reported a late failure.
    int Close()
    {
        const int fd = Number;
        Number = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int Number;
};

int WriteAll(int fd, QByteArrayView bytes)
{
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        at += written;
        left -= written;
    }
    return 0;
}

// A name in the folder no file has yet, for the moment between writing and renaming.
QByteArray TemporaryName(const QByteArray& name)
{
    return "." + name + "." + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
}

// Overwrites an existing file where it stands: the folder may not get a file of its own. Only when the disk
// has room for the new bytes, so that a full disk does not leave the old file cut short.
TWriteOutcome OverwriteInPlace(const QByteArray& target, QByteArrayView bytes, const TByteWriter& writer)
{
    TDescriptor file(::open(target.constData(), O_WRONLY | O_CLOEXEC));
    if (file.Fd() < 0)
        return Failed(errno);
    struct stat status { };
    struct statvfs disk { };
    if (::fstat(file.Fd(), &status) != 0 || ::fstatvfs(file.Fd(), &disk) != 0)
        return Failed(errno);
    const auto growth = static_cast<unsigned long long>(std::max<qint64>(0, bytes.size() - status.st_size));
    if (static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < growth + disk.f_frsize)
        return Failed(ENOSPC);
    if (const int error = writer(file.Fd(), bytes); error != 0)
        return {TStatus::Failed, Reason(error), true};
    if (::ftruncate(file.Fd(), bytes.size()) != 0 || ::fsync(file.Fd()) != 0)
        return {TStatus::Failed, Reason(errno), true};
    if (const int error = file.Close(); error != 0)
        return {TStatus::Failed, Reason(error), true};
    return {TStatus::Written, {}, true};
}

} // namespace

TWriteOutcome FolderSyncOutcome(int error)
{
    // Some file systems (network and FUSE ones among them) answer so to every folder; the user can do nothing.
    if (error == EINVAL)
        return {TStatus::Written, {}, false};
    return {TStatus::WrittenNotDurable, Reason(error), false};
}

TWriteOutcome WriteFileDurably(const QString& path, QByteArrayView bytes, const TByteWriter& writer)
{
    const TByteWriter write = writer ? writer : TByteWriter(WriteAll);
    QByteArray target = QFile::encodeName(path);
    if (target.isEmpty())
        return Failed(ENOENT);

    struct stat existing { };
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return Failed(errno);
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            return Failed(EISDIR);
        // A link stays a link: the file it names is the one replaced.
        char resolved[PATH_MAX];
        if (!::realpath(target.constData(), resolved))
            return Failed(errno);
        target = resolved;
        // The folder's permission would let a rename replace a file its owner protected from writing.
        if (::access(target.constData(), W_OK) != 0)
            return Failed(errno);
    }

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folderPath = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray name = slash < 0 ? target : target.mid(slash + 1);
    TDescriptor folder(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Fd() < 0)
        return Failed(errno);

    // An unnamed file leaves nothing behind when the program dies before it is named; it is named through
    // /proc, where that is mounted. Elsewhere a named temporary file does the same work.
    const bool unnamed = ::access("/proc/self/fd", X_OK) == 0;
    QByteArray temporary;
    int fd = -1;
    if (unnamed)
        fd = ::openat(folder.Fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && (!unnamed || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temporary = TemporaryName(name);
            fd = ::openat(folder.Fd(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
    }
    if (fd < 0) {
        if ((errno == EACCES || errno == EPERM) && exists)
            return OverwriteInPlace(target, bytes, write);
        return Failed(errno);
    }
    TDescriptor file(fd);
    const auto discard = [&](int error) {
        if (!temporary.isEmpty())
            ::unlinkat(folder.Fd(), temporary.constData(), 0);
        return Failed(error);
    };

    if (const int error = write(file.Fd(), bytes); error != 0)
        return discard(error);
    if (exists)
        ::fchmod(file.Fd(), existing.st_mode & 07777);
    // The one sync of the data; some file systems report a full disk only here.
    if (::fsync(file.Fd()) != 0)
        return discard(errno);

    if (temporary.isEmpty()) {
        // A new name is given at once; an existing file is replaced through a name of its own and a rename.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.Fd());
        bool named = false;
        if (!exists) {
            named = ::linkat(AT_FDCWD, self.constData(), folder.Fd(), name.constData(), AT_SYMLINK_FOLLOW) == 0;
            if (!named && errno != EEXIST)
                return Failed(errno);
        }
        for (int attempt = 0; !named && attempt < 100 && temporary.isEmpty(); ++attempt) {
            const QByteArray candidate = TemporaryName(name);
            if (::linkat(AT_FDCWD, self.constData(), folder.Fd(), candidate.constData(), AT_SYMLINK_FOLLOW) == 0)
                temporary = candidate;
            else if (errno != EEXIST)
                return Failed(errno);
        }
        if (!named && temporary.isEmpty())
            return Failed(EEXIST);
    }
    if (!temporary.isEmpty() && ::renameat(folder.Fd(), temporary.constData(), folder.Fd(), name.constData()) != 0)
        return discard(errno);
    temporary.clear();
    if (const int error = file.Close(); error != 0)
        return Failed(error);

    // Without this the new name may not be on disk after a power loss, though the data is.
    if (::fsync(folder.Fd()) != 0)
        return FolderSyncOutcome(errno);
    return {TStatus::Written, {}, false};
}

} // namespace kondiciogram
