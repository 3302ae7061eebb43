// Loading Qt's Slovak translation from Qt's own translations folder, or on Windows from the program's resources.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kondiciogram {

namespace {

// Qt asks for the standard buttons' texts ("&Yes", "Cancel" ...) in the context QPlatformTheme, but the Slovak
// translation still keeps them where older Qt asked for them, under QDialogButtonBox. This finds them there.
class TStandardButtonTexts : public QTranslator {
public:
    TStandardButtonTexts(const QTranslator& qt, QObject* parent) : QTranslator(parent), QtTranslation(qt) { }

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        if (qstrcmp(context, "QPlatformTheme") != 0)
            return {};
        return QtTranslation.translate("QDialogButtonBox", sourceText, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

private:
    const QTranslator& QtTranslation;
};

} // namespace

void InstallQtTranslations(QCoreApplication& application)
{
#ifdef KONDICIOGRAM_QT_TRANSLATIONS
    // Windows has no folder of Qt's translations; the program carries the one it needs.
    static_cast<void>(InstallQtTranslations(application, QStringLiteral(KONDICIOGRAM_QT_TRANSLATIONS)));
#else
    static_cast<void>(InstallQtTranslations(application, QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
#endif
}

bool InstallQtTranslations(QCoreApplication& application, const QString& folder)
{
    const QString name = QStringLiteral("kondiciogram-qt-translator");
    if (application.findChild<QTranslator*>(name))
        return true;
    auto* qt = new QTranslator(&application);
    qt->setObjectName(name);
    if (!qt->load(QStringLiteral("qtbase_sk"), folder)) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    QCoreApplication::installTranslator(new TStandardButtonTexts(*qt, qt));
    return true;
}

} // namespace kondiciogram
