// The roles a screen reader gets for the window's own widgets, where Qt's default role would say nothing.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kondiciogram {

// Must run before anything asks for an accessible interface of the window, which Qt makes once and keeps.
void InstallAccessibleRoles();

} // namespace kondiciogram
