// The start-up floor: a window with the main window's controls, geometry, title and font, and nothing behind them.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_layout.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    kondiciogram::CreateWindowControls(window);
    // The two pictures, hidden as at start-up.
    for (const kondiciogram::TPictureLayout& layout : kondiciogram::Pictures) {
        auto* picture = new QLabel(&window);
        picture->setObjectName(QString::fromLatin1(layout.name));
        picture->setGeometry(kondiciogram::PictureRect);
        picture->hide();
    }
    window.show();
    return application.exec();
}
