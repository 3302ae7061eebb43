// Qt's own texts (dialogs, standard buttons) in the window's language.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;
class QString;

namespace kondiciogram {

// Loads Qt's Slovak translations, whatever the system's language, since the whole window is Slovak. Without
// them (the translations package is missing) Qt's dialogs stay English and nothing is said. Once per process.
void InstallQtTranslations(QCoreApplication& application);

// The same from another folder than Qt's own; false when the translation is not there.
bool InstallQtTranslations(QCoreApplication& application, const QString& folder);

} // namespace kondiciogram
