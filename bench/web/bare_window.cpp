// The floor of the browser benchmarks: a bare Qt window with one line of text, from the same static Qt and flags.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // One line of text, because the first text a window shows makes Qt load its fonts, a fixed cost of every real
    // window that an empty one leaves out.
    QLabel window(QStringLiteral("kondiciogram"));
    window.show();
    return application.exec();
}
