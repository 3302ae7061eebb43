// The roles a screen reader gets for the window's own widgets, where Qt's default role would say nothing.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>

struct QMetaObject;

namespace kondiciogram {

// Gives the widgets of the class `type` this role. Must run before anything asks for an accessible
// interface of one, which Qt makes once and keeps.
void InstallAccessibleRole(const QMetaObject& type, QAccessible::Role role);

} // namespace kondiciogram
