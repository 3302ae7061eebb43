// The platform option and variable, read as Qt reads them.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_choice.h"

#include <QByteArrayView>
#include <QtGlobal>

namespace kondiciogram {

bool UserChosePlatform(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty(PlatformVariable))
        return true;
    // Qt itself reads the option with one dash or two, and its value from the next argument.
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (argument == "-platform" || argument == "--platform")
            return true;
    }
    return false;
}

} // namespace kondiciogram
