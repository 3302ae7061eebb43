// The floor of the browser benchmarks: a bare Qt window, one button that opens a modal box, from the same static Qt.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // A line of text, because the first text a window shows makes Qt load its fonts, a fixed cost of every real
    // window that an empty one leaves out; and a modal box behind it, because asyncify instruments only what can
    // reach a box's own event loop, which every program with a box pays for and a window without one would not.
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("kondiciogram"), &window);
    QObject::connect(button, &QPushButton::clicked, &window, [&window] {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("kondiciogram"), QStringLiteral("kondiciogram"),
                        QMessageBox::Ok, &window);
        box.exec();
    });
    window.show();
    return application.exec();
}
