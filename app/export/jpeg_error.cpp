// libjpeg's errors and warnings turned into a jump back to the caller, with the message kept.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_error.h"

namespace kondiciogram {

namespace {

[[noreturn]] void JumpOnError(j_common_ptr cinfo)
{
    auto* error = reinterpret_cast<TJpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->message);
    std::longjmp(error->jump, 1);
}

// Level -1 is a warning about the data (a truncated file, a corrupt segment); higher levels are trace messages.
void JumpOnWarning(j_common_ptr cinfo, int level)
{
    if (level < 0)
        JumpOnError(cinfo);
}

// This program writes nothing to stderr.
void DropMessage(j_common_ptr) { }

} // namespace

jpeg_error_mgr* JumpingJpegErrors(TJpegError& error, TJpegWarnings warnings)
{
    jpeg_error_mgr* manager = jpeg_std_error(&error.pub);
    error.message[0] = '\0';
    manager->error_exit = JumpOnError;
    manager->output_message = DropMessage;
    if (warnings == TJpegWarnings::Fatal)
        manager->emit_message = JumpOnWarning;
    return manager;
}

} // namespace kondiciogram
