// Start-up: one window, the message loop until it is closed; nothing is read or saved.
#include <QApplication>

#include "form1.h"
#include "translations.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    kondiciogram::InstallQtTranslations(application);
    // Lets Wayland desktops tie the window to its launcher and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("kondiciogram"));
    kondiciogram::TForm1 Form1;
    Form1.show();
    return application.exec();
}
