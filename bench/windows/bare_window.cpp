// The floor of the Windows start-up benchmark: a bare Qt window with one line of text, from the same static Qt.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // One line of text, because the first text any window shows makes Qt read Windows' font list, a fixed
    // cost of every real window that an empty one leaves out.
    QLabel window(QStringLiteral("kondiciogram"));
    window.show();
    return application.exec();
}
