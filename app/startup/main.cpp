// Start-up: one window, the message loop until it is closed; nothing is read or saved.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include "background.h"
#include "command_line.h"
#include "font_engine.h"
#include "form1.h"
#include "translations.h"

int main(int argc, char* argv[])
{
    if (const std::optional<int> exitCode = kondiciogram::HandleCommandLine(argc, argv))
        return *exitCode;
    kondiciogram::ChooseFontEngine(argc, argv);
    QApplication application(argc, argv);
    // After the application, which makes this thread Qt's main one; the window's fonts and controls take longer.
    kondiciogram::StartLoadingBackground();
    kondiciogram::InstallQtTranslations(application);
    // Lets Wayland desktops tie the window to its launcher and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("kondiciogram"));
    kondiciogram::TForm1 Form1;
#ifdef __EMSCRIPTEN__
    // The browser's platform activates a window as soon as it is made, before its controls are shown, and Qt then
    // gives the keyboard to the control after the one the window chose; so it is activated once it is shown.
    Form1.setAttribute(Qt::WA_ShowWithoutActivating);
    Form1.show();
    Form1.activateWindow();
#else
    Form1.show();
#endif
    return application.exec();
}
