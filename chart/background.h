// The fixed background picture every chart is drawn on.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace kondiciogram {

// 640 x 480, Format_Indexed8 with the 3-3-2 palette, loaded once from the embedded BMP.
const QImage& Background();

// Decodes the background on a thread of its own, which the first Background() then waits for: start-up calls this
// early, so that the window's own set-up goes on meanwhile. Call it, if at all, once the application exists (the
// first thread to make a Qt object otherwise becomes Qt's main thread) and before the first Background().
void StartLoadingBackground();

} // namespace kondiciogram
