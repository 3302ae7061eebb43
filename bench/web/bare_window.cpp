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
    // window that an empty one leaves out; and a modal box behind it, opened as the program opens its boxes, or run
    // in its own event loop where the floor is linked with asyncify, which instruments only what can reach that
    // loop: every program that runs a box so pays for it, and a window without one would not.
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("kondiciogram"), &window);
    QObject::connect(button, &QPushButton::clicked, &window, [&window] {
        auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("kondiciogram"), QStringLiteral("kondiciogram"),
                                    QMessageBox::Ok, &window);
        box->setAttribute(Qt::WA_DeleteOnClose);
#ifdef KONDICIOGRAM_BARE_WINDOW_EXEC
        box->exec();
#else
        box->open();
#endif
    });
    window.show();
    return application.exec();
}
