// How the window runs a modal box or dialog: in the box's own event loop, or opened, its answer handed on later.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QDialog;

namespace kondiciogram {

enum class TModalRun {
    // QDialog::exec: the box's own event loop, and what follows the answer has run when the call returns. The
    // desktop's way, where Windows' own dialogs need it.
    OwnLoop,
    // QDialog::open: the call returns at once, and what follows the answer runs once the box has closed. The
    // browser's way, where an event loop inside a call needs asyncify, which instruments most of Qt and makes the
    // download much larger and the start slower.
    Open,
};

#ifdef __EMSCRIPTEN__
inline constexpr TModalRun PlatformModalRun = TModalRun::Open;
#else
inline constexpr TModalRun PlatformModalRun = TModalRun::OwnLoop;
#endif

// What becomes of the box once it has closed and its answer has been handed on.
enum class TAfterClose { Keep, Delete };

// Runs modal in the given way and hands its result (QDialog::DialogCode or the box's own) to then once it has closed.
void RunModalThen(TModalRun run, QDialog& modal, TAfterClose after, std::function<void(int result)> then);

} // namespace kondiciogram
