// The start-up choice of Qt's font engine: FreeType everywhere, so that the chart's text has the same pixels.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kondiciogram {

// On Windows, Qt rasterises text with the system's engine unless the platform plugin is told otherwise; the
// chart's embedded font must come out as on Linux, so the Windows plugin is asked for FreeType, unless the user
// chose a platform. Elsewhere Qt uses FreeType anyway and this does nothing. Call it before QApplication exists.
void ChooseFontEngine(int argc, char** argv);

} // namespace kondiciogram
