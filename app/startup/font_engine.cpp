// Asks Qt's Windows platform plugin for its FreeType font engine, unless the user chose a platform.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "font_engine.h"

#include <QByteArray>
#include <QtGlobal>

#include "platform_choice.h"

namespace kondiciogram {

void ChooseFontEngine([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
{
#ifdef Q_OS_WIN
    if (!UserChosePlatform(argc, argv))
        qputenv(PlatformVariable, QByteArray(KONDICIOGRAM_WINDOWS_PLATFORM));
#endif
}

} // namespace kondiciogram
