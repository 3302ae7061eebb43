// Whether the user named Qt's platform plugin, read in one place for whatever depends on it.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kondiciogram {

// The environment variable Qt reads the platform from.
inline constexpr char PlatformVariable[] = "QT_QPA_PLATFORM";

// True when the user named Qt's platform plugin: -platform (or --platform) on the command line, as Qt itself reads
// it, or QT_QPA_PLATFORM in the environment. Then the program leaves that choice as it is.
bool UserChosePlatform(int argc, char** argv);

} // namespace kondiciogram
