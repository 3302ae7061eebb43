// The program's choice of Qt's font engine on Windows: FreeType for the chart font, the user's own platform kept.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QtGui/private/qfont_p.h>
#include <QtGui/private/qfontengine_p.h>
#include <QtTest>

#include "chart_font.h"
#include "font_engine.h"
#include "platform_choice.h"

namespace {

// Started with -platform windows, the program keeps Windows' own engine: the check below must then see it,
// or it could not tell the two apart.
bool startedWithPlatform = false;

class FontEngineTest : public QObject {
    Q_OBJECT

private slots:
    void chartFontEngine()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
        const QFont font = kondiciogram::ChartFont();
        QFontEngine* engine = QFontPrivate::get(font)->engineForScript(QChar::Script_Latin);
        QVERIFY(engine);
        // Windows wraps the font's engine in one with the fallback fonts; the chart's text is the first one's.
        if (engine->type() == QFontEngine::Multi) {
            auto* multi = static_cast<QFontEngineMulti*>(engine);
            multi->ensureEngineAt(0);
            engine = multi->engine(0);
            QVERIFY(engine);
        }
        if (startedWithPlatform)
            QVERIFY2(engine->type() != QFontEngine::Freetype, "the user's -platform was overridden");
        else
            QCOMPARE(engine->type(), QFontEngine::Freetype);
    }

    void userChosePlatform_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<bool>("environment");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("nothing") << QList<QByteArray>{} << false << false;
        QTest::newRow("-platform") << QList<QByteArray>{"-platform", "offscreen"} << false << true;
        QTest::newRow("--platform") << QList<QByteArray>{"--platform", "windows"} << false << true;
        QTest::newRow("after other options")
            << QList<QByteArray>{"-style", "fusion", "-platform", "windows"} << false << true;
        QTest::newRow("-platformpluginpath") << QList<QByteArray>{"-platformpluginpath", "C:\\x"} << false << false;
        QTest::newRow("QT_QPA_PLATFORM") << QList<QByteArray>{} << true << true;
    }

    void userChosePlatform()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(bool, environment);
        QFETCH(bool, chosen);
        const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
        const bool wasSet = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
        if (environment)
            qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
        else
            qunsetenv("QT_QPA_PLATFORM");
        QByteArray program("kondiciogram.exe");
        QList<char*> argv{program.data()};
        for (QByteArray& argument : arguments)
            argv.append(argument.data());
        const bool result = kondiciogram::UserChosePlatform(static_cast<int>(argv.size()), argv.data());
        if (wasSet)
            qputenv("QT_QPA_PLATFORM", saved);
        else
            qunsetenv("QT_QPA_PLATFORM");
        QCOMPARE(result, chosen);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    // As the program starts: the choice is made before the application object exists.
    startedWithPlatform = kondiciogram::UserChosePlatform(argc, argv);
    kondiciogram::ChooseFontEngine(argc, argv);
    QApplication application(argc, argv);
    FontEngineTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "font_engine_test.moc"
