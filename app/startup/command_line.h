// The program's answer to its command line: help, version and wrong arguments, before any window exists.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace kondiciogram {

// Reads the command line without creating the GUI application, so that --help, --version and a wrong
// argument need no display. Returns the exit code when the program is to end here, and nothing when the
// window is to open; Qt's own options (-platform and the like) are accepted and left for QApplication.
std::optional<int> HandleCommandLine(int argc, char** argv);

} // namespace kondiciogram
