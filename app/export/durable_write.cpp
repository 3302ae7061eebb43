// The durable write: a temporary file, one sync of its data, its name given in one step, one sync of the folder.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "durable_write.h"

#include <QFile>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <string>

#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <QFileInfo>
#include <QSaveFile>
#endif

namespace kondiciogram {

namespace {

using TStatus = TWriteOutcome::TStatus;

#ifdef Q_OS_UNIX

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
    explicit TDescriptor(int fd = -1) : fd_(fd) { }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and says whether the kernel reported a late failure.
    int Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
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
    if (file.get() < 0)
        return Failed(errno);
    struct stat status { };
    struct statvfs disk { };
    if (::fstat(file.get(), &status) != 0 || ::fstatvfs(file.get(), &disk) != 0)
        return Failed(errno);
    const auto growth = static_cast<unsigned long long>(std::max<qint64>(0, bytes.size() - status.st_size));
    if (static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < growth + disk.f_frsize)
        return Failed(ENOSPC);
    if (const int error = writer(file.get(), bytes); error != 0)
        return {TStatus::Failed, Reason(error), true};
    if (::ftruncate(file.get(), bytes.size()) != 0 || ::fsync(file.get()) != 0)
        return {TStatus::Failed, Reason(errno), true};
    if (const int error = file.Close(); error != 0)
        return {TStatus::Failed, Reason(error), true};
    return {TStatus::Written, {}, true};
}

#elif defined(Q_OS_WIN)

// The system's own text for an error: Slovak, like the program's texts, where Windows has it, else in the
// system's language.
QString Reason(DWORD error)
{
    constexpr DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    for (const DWORD language : {DWORD(MAKELANGID(LANG_SLOVAK, SUBLANG_DEFAULT)), DWORD(0)}) {
        wchar_t* text = nullptr;
        const DWORD length =
            ::FormatMessageW(flags, nullptr, error, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (length == 0)
            continue;
        QString reason = QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed();
        ::LocalFree(text);
        // The messages end with a full stop; the program's sentence around them has its own.
        while (reason.endsWith(u'.'))
            reason.chop(1);
        return reason;
    }
    return QStringLiteral("0x%1").arg(error, 8, 16, QChar(u'0'));
}

TWriteOutcome Failed(DWORD error)
{
    return {TStatus::Failed, Reason(error), false};
}

std::wstring Native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

HANDLE Handle(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

int WriteAll(int fd, QByteArrayView bytes)
{
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!::WriteFile(Handle(fd), at, chunk, &written, nullptr))
            return static_cast<int>(::GetLastError());
        at += written;
        left -= written;
    }
    return 0;
}

// The descriptor that a byte writer is given, owning the handle: closing it closes the file.
class TDescriptor {
public:
    explicit TDescriptor(HANDLE handle)
        : fd_(handle == INVALID_HANDLE_VALUE ? -1 : ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY))
    {
        if (fd_ < 0 && handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor() { Close(); }
    int get() const { return fd_; }
    void Close()
    {
        if (fd_ >= 0)
            ::_close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

QString TemporaryName(const QString& name)
{
    return u'.' + name + u'.' + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
}

// As on other systems: the folder may not get a file of its own, so the file is overwritten where it stands,
// and only when the disk has room for the new bytes.
TWriteOutcome OverwriteInPlace(const std::wstring& target, const std::wstring& folder, QByteArrayView bytes,
                               const TByteWriter& writer)
{
    TDescriptor file(::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() < 0)
        return Failed(::GetLastError());
    LARGE_INTEGER size{};
    ULARGE_INTEGER available{};
    if (!::GetFileSizeEx(Handle(file.get()), &size)
        || !::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr))
        return Failed(::GetLastError());
    const auto growth = static_cast<unsigned long long>(std::max<qint64>(0, bytes.size() - size.QuadPart));
    if (available.QuadPart <= growth)
        return Failed(ERROR_DISK_FULL);
    if (const int error = writer(file.get(), bytes); error != 0)
        return {TStatus::Failed, Reason(static_cast<DWORD>(error)), true};
    LARGE_INTEGER end{};
    end.QuadPart = bytes.size();
    if (!::SetFilePointerEx(Handle(file.get()), end, nullptr, FILE_BEGIN) || !::SetEndOfFile(Handle(file.get()))
        || !::FlushFileBuffers(Handle(file.get())))
        return {TStatus::Failed, Reason(::GetLastError()), true};
    return {TStatus::Written, {}, true};
}

#endif

} // namespace

#ifdef Q_OS_UNIX
TWriteOutcome FolderSyncOutcome(int error)
{
    // Some file systems (network and FUSE ones among them) answer so to every folder; the user can do nothing.
    if (error == EINVAL)
        return {TStatus::Written, {}, false};
    return {TStatus::WrittenNotDurable, Reason(error), false};
}
#endif

TWriteOutcome WriteFileDurably(const QString& path, QByteArrayView bytes, const TByteWriter& writer)
{
#ifdef Q_OS_UNIX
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
    if (folder.get() < 0)
        return Failed(errno);

    // An unnamed file leaves nothing behind when the program dies before it is named; it is named through
    // /proc, where that is mounted. Elsewhere a named temporary file does the same work.
    const bool unnamed = ::access("/proc/self/fd", X_OK) == 0;
    QByteArray temporary;
    int fd = -1;
    if (unnamed)
        fd = ::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && (!unnamed || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temporary = TemporaryName(name);
            fd = ::openat(folder.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
            ::unlinkat(folder.get(), temporary.constData(), 0);
        return Failed(error);
    };

    if (const int error = write(file.get(), bytes); error != 0)
        return discard(error);
    if (exists)
        ::fchmod(file.get(), existing.st_mode & 07777);
    // The one sync of the data; some file systems report a full disk only here.
    if (::fsync(file.get()) != 0)
        return discard(errno);

    if (temporary.isEmpty()) {
        // A new name is given at once; an existing file is replaced through a name of its own and a rename.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.get());
        bool named = false;
        if (!exists) {
            named = ::linkat(AT_FDCWD, self.constData(), folder.get(), name.constData(), AT_SYMLINK_FOLLOW) == 0;
            if (!named && errno != EEXIST)
                return Failed(errno);
        }
        for (int attempt = 0; !named && attempt < 100 && temporary.isEmpty(); ++attempt) {
            const QByteArray candidate = TemporaryName(name);
            if (::linkat(AT_FDCWD, self.constData(), folder.get(), candidate.constData(), AT_SYMLINK_FOLLOW) == 0)
                temporary = candidate;
            else if (errno != EEXIST)
                return Failed(errno);
        }
        if (!named && temporary.isEmpty())
            return Failed(EEXIST);
    }
    if (!temporary.isEmpty() && ::renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) != 0)
        return discard(errno);
    temporary.clear();
    if (const int error = file.Close(); error != 0)
        return Failed(error);

    // Without this the new name may not be on disk after a power loss, though the data is.
    if (::fsync(folder.get()) != 0)
        return FolderSyncOutcome(errno);
    return {TStatus::Written, {}, false};
#elif defined(Q_OS_WIN)
    const TByteWriter write = writer ? writer : TByteWriter(WriteAll);
    if (path.isEmpty())
        return Failed(ERROR_PATH_NOT_FOUND);
    std::wstring target = Native(QFileInfo(path).absoluteFilePath());

    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        return Failed(::GetLastError());
    if (exists) {
        // Windows itself would only say that access is denied; Qt's text says why, in Qt's translation.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return {TStatus::Failed, QSaveFile::tr("Filename refers to a directory"), false};
        // A rename would replace a file its owner protected from writing.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return Failed(ERROR_ACCESS_DENIED);
        // Opened for writing, so that a file the user may not write is refused as on other systems; a link
        // stays a link, the file it names being the one replaced.
        const HANDLE existing =
            ::CreateFileW(target.c_str(), FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (existing == INVALID_HANDLE_VALUE)
            return Failed(::GetLastError());
        std::wstring resolved(MAX_PATH, L'\0');
        DWORD length = ::GetFinalPathNameByHandleW(existing, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
        if (length >= resolved.size()) {
            resolved.resize(length + 1);
            length = ::GetFinalPathNameByHandleW(existing, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
        }
        const DWORD error = ::GetLastError();
        ::CloseHandle(existing);
        if (length == 0 || length >= resolved.size())
            return Failed(error);
        resolved.resize(length);
        target = resolved;
    }

    const std::size_t backslash = target.rfind(L'\\');
    if (backslash == std::wstring::npos)
        return Failed(ERROR_PATH_NOT_FOUND);
    const std::wstring folder = target.substr(0, backslash + 1);
    const QString name = QString::fromStdWString(target.substr(backslash + 1));

    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE && error == ERROR_FILE_EXISTS; ++attempt) {
        temporary = folder + TemporaryName(name).toStdWString();
        handle =
            ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        error = handle == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        if (error == ERROR_ACCESS_DENIED && exists)
            return OverwriteInPlace(target, folder, bytes, write);
        return Failed(error);
    }
    TDescriptor file(handle);
    if (file.get() < 0) {
        ::DeleteFileW(temporary.c_str());
        return Failed(ERROR_TOO_MANY_OPEN_FILES);
    }
    const auto discard = [&](DWORD failure) {
        file.Close();
        ::DeleteFileW(temporary.c_str());
        return Failed(failure);
    };

    if (const int failure = write(file.get(), bytes); failure != 0)
        return discard(static_cast<DWORD>(failure));
    // The one flush of the data; some file systems report a full disk only here.
    if (!::FlushFileBuffers(Handle(file.get())))
        return discard(::GetLastError());
    file.Close();
    // One step, which returns only once the new name is on disk too.
    if (!::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return discard(::GetLastError());
    return {TStatus::Written, {}, false};
#else
    Q_UNUSED(writer);
    // Elsewhere Qt's save file does the work: a temporary file, forced to disk and renamed over the target,
    // or, where the folder may not be written, the file itself.
    if (QFileInfo(path).isDir())
        return {TStatus::Failed, QSaveFile::tr("Filename refers to a directory"), false};
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {TStatus::Failed, reason, false};
    }
    if (!file.commit())
        return {TStatus::Failed, file.errorString(), false};
    return {TStatus::Written, {}, false};
#endif
}

} // namespace kondiciogram
