// Asks Qt's Windows platform plugin for its FreeType font engine, unless the user chose a platform.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "font_engine.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace kondiciogram {

namespace {

// The platform variable that Qt reads.
constexpr char PlatformVariable[] = "QT_QPA_PLATFORM";

} // namespace

bool UserChosePlatform(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(PlatformVariable))
        return true;
    // Qt itself reads the option with one dash or two, and its value from the next argument.
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (argument == "-platform" || argument == "--platform")
            return true;
    }
    return false;
}

void ChooseFontEngine([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
{
#ifdef Q_OS_WIN
    if (!UserChosePlatform(argc, argv))
        qputenv(PlatformVariable, QByteArray(KONDICIOGRAM_WINDOWS_PLATFORM));
#endif
}

} // namespace kondiciogram
