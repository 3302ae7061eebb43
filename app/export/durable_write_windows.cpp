// The durable write on Windows: a new file beside the target, one flush of its data, moved over it in one step.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "durable_write.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <string>

#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace kondiciogram {

namespace {

using TStatus = TWriteOutcome::TStatus;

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
        : Number(handle == INVALID_HANDLE_VALUE ? -1 : ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY))
    {
        if (Number < 0 && handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor() { Close(); }
    int Fd() const { return Number; }
    void Close()
    {
        if (Number >= 0)
            ::_close(Number);
        Number = -1;
    }

private:
    int Number;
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
    if (file.Fd() < 0)
        return Failed(::GetLastError());
    LARGE_INTEGER size{};
    ULARGE_INTEGER available{};
    if (!::GetFileSizeEx(Handle(file.Fd()), &size)
        || !::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr))
        return Failed(::GetLastError());
    const auto growth = static_cast<unsigned long long>(std::max<qint64>(0, bytes.size() - size.QuadPart));
    if (available.QuadPart <= growth)
        return Failed(ERROR_DISK_FULL);
    if (const int error = writer(file.Fd(), bytes); error != 0)
        return {TStatus::Failed, Reason(static_cast<DWORD>(error)), true};
    LARGE_INTEGER end{};
    end.QuadPart = bytes.size();
    if (!::SetFilePointerEx(Handle(file.Fd()), end, nullptr, FILE_BEGIN) || !::SetEndOfFile(Handle(file.Fd()))
        || !::FlushFileBuffers(Handle(file.Fd())))
        return {TStatus::Failed, Reason(::GetLastError()), true};
    return {TStatus::Written, {}, true};
}

} // namespace

TWriteOutcome WriteFileDurably(const QString& path, QByteArrayView bytes, const TByteWriter& writer)
{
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
    if (file.Fd() < 0) {
        ::DeleteFileW(temporary.c_str());
        return Failed(ERROR_TOO_MANY_OPEN_FILES);
    }
    const auto discard = [&](DWORD failure) {
        file.Close();
        ::DeleteFileW(temporary.c_str());
        return Failed(failure);
    };

    if (const int failure = write(file.Fd(), bytes); failure != 0)
        return discard(static_cast<DWORD>(failure));
    // The one flush of the data; some file systems report a full disk only here.
    if (!::FlushFileBuffers(Handle(file.Fd())))
        return discard(::GetLastError());
    file.Close();
    // One step, which returns only once the new name is on disk too.
    if (!::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return discard(::GetLastError());
    return {TStatus::Written, {}, false};
}

} // namespace kondiciogram
