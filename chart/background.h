// The fixed background picture every chart is drawn on.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace kondiciogram {

// 640 x 480, Format_Indexed8 with the 3-3-2 palette, loaded once from the embedded BMP.
const QImage& Background();

} // namespace kondiciogram
