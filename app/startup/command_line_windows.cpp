// The command line's answer on Windows: a redirected stream, else the caller's console, else a message box.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line_output.h"

#include <QCoreApplication>

#include <string>

#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace kondiciogram {

namespace {

// A program of Windows' GUI subsystem has a stream only where its caller redirected it to a file or a pipe.
bool Redirected(std::FILE* stream)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

std::optional<bool> ShowWithoutStream(std::FILE* stream, const QString& text)
{
    if (Redirected(stream))
        return std::nullopt;
    // Otherwise the text goes to the console of the program that started it, and without one into a message box.
    if (::AttachConsole(ATTACH_PARENT_PROCESS) || ::GetLastError() == ERROR_ACCESS_DENIED) {
        const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            // The console shows the prompt again before a GUI program ends; a new line keeps the text apart.
            const std::wstring wide = (u'\n' + text).toStdWString();
            DWORD written = 0;
            const bool ok = ::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)
                            && written == wide.size();
            ::CloseHandle(console);
            return ok;
        }
    }
    const std::wstring wide = text.toStdWString();
    const std::wstring title = QCoreApplication::applicationName().toStdWString();
    return ::MessageBoxW(nullptr, wide.c_str(), title.c_str(),
                         MB_OK | (stream == stderr ? MB_ICONERROR : MB_ICONINFORMATION))
           != 0;
}

} // namespace kondiciogram
