// The one libjpeg error manager of the program: an error, and for a decode that asks for it a warning too, jumps
// back to the caller's setjmp with libjpeg's message, instead of ending the process.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace kondiciogram {

struct TJpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

enum class TJpegWarnings {
    Ignored, // an encode's: libjpeg's own checks of what we give it are errors already
    Fatal,   // a decode's: a warning is about damaged data, which must not show as a picture
};

// Puts `error` in charge of the object that takes the result as its `err`; messages never reach stderr. The
// caller's setjmp on error.jump comes back with error.message filled in. Everything between that setjmp and the
// jump must be free of objects with destructors, since longjmp skips them.
jpeg_error_mgr* JumpingJpegErrors(TJpegError& error, TJpegWarnings warnings);

} // namespace kondiciogram
