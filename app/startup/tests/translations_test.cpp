// Qt's own texts in Slovak with Qt's translation, and in English, silently, without it.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include "table_row.h"
#include "translations.h"

using kondiciogram::test::AddRow;

namespace {

// A standard button as a dialog shows it, or (for NoButton) a text Qt's save dialog asks for.
QString ShownText(QDialogButtonBox::StandardButton button, const char* context, const char* source)
{
    if (button == QDialogButtonBox::NoButton)
        return QCoreApplication::translate(context, source);
    QDialogButtonBox box(button);
    return box.button(button)->text();
}

} // namespace

// Each text as Qt shows it without the translation and with it.
static void AddTexts()
{
    QTest::addColumn<QDialogButtonBox::StandardButton>("button");
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("slovak");
    AddRow("yes", QDialogButtonBox::Yes, QByteArray(), QByteArray(), "&Yes", QString::fromUtf8("Án&o"));
    AddRow("no", QDialogButtonBox::No, QByteArray(), QByteArray(), "&No", "&Nie");
    AddRow("cancel", QDialogButtonBox::Cancel, QByteArray(), QByteArray(), "Cancel", QString::fromUtf8("Zrušiť"));
    AddRow("save dialog", QDialogButtonBox::NoButton, QByteArray("QFileDialog"), QByteArray("Save As"), "Save As",
           QString::fromUtf8("Uložiť ako"));
}

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs first: the program started where the translations package is missing.
    void englishWithoutTheTranslation_data() { AddTexts(); }
    void englishWithoutTheTranslation();
    void slovakWithQtsTranslation_data() { AddTexts(); }
    void slovakWithQtsTranslation();
    void installsOnlyOnce();
};

void TranslationsTest::englishWithoutTheTranslation()
{
    QFETCH(QDialogButtonBox::StandardButton, button);
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QString, english);
    // Nothing is said about the missing file.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QVERIFY(!kondiciogram::InstallQtTranslations(*qApp, empty.path()));
    QVERIFY(qApp->findChildren<QTranslator*>().isEmpty());
    QCOMPARE(ShownText(button, context.constData(), source.constData()), english);
}

void TranslationsTest::slovakWithQtsTranslation()
{
    QFETCH(QDialogButtonBox::StandardButton, button);
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QString, slovak);
    kondiciogram::InstallQtTranslations(*qApp);
    QVERIFY2(!qApp->findChildren<QTranslator*>().isEmpty(),
             "Qt's Slovak translation (qt6-translations-l10n) is missing");
    QCOMPARE(ShownText(button, context.constData(), source.constData()), slovak);
}

void TranslationsTest::installsOnlyOnce()
{
    kondiciogram::InstallQtTranslations(*qApp);
    const qsizetype installed = qApp->findChildren<QTranslator*>().size();
    kondiciogram::InstallQtTranslations(*qApp);
    QCOMPARE(qApp->findChildren<QTranslator*>().size(), installed);
    QCOMPARE(ShownText(QDialogButtonBox::Yes, nullptr, nullptr), QString::fromUtf8("Án&o"));
}

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
