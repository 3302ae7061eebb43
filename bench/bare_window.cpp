// The start-up floor: a window with the main window's controls, geometry, title and font, and nothing behind them.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_font.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace {

void Edit(QWidget* parent, int x, int y, int width)
{
    (new QLineEdit(parent))->setGeometry(x, y, width, 24);
}

void Label(QWidget* parent, const char* caption, int x, int y, int width)
{
    (new QLabel(QString::fromLatin1(caption), parent))->setGeometry(x, y, width, 16);
}

QPushButton* Button(QWidget* parent, const char* caption, int x, int y, int width)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setGeometry(x, y, width, 25);
    return button;
}

void PersonBox(QWidget* window, const char* caption, int y)
{
    auto* box = new QGroupBox(QString::fromLatin1(caption), window);
    box->setGeometry(152, y, 369, 153);
    Label(box, "Datum narodenia:", 24, 32, 112);
    Label(box, "Meno a priezvisko:", 24, 72, 126);
    Label(box, "Rodne priezvisko:", 24, 112, 119);
    Edit(box, 170, 33, 21);
    Edit(box, 202, 33, 21);
    Edit(box, 234, 33, 39);
    Edit(box, 170, 68, 167);
    Edit(box, 170, 108, 167);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QString(50, QLatin1Char('x')));
    window.setFont(kondiciogram::ChartFont());
    window.resize(667, 540);
    window.move(235, 99);
    for (int i = 0; i < 2; ++i) {
        auto* picture = new QLabel(&window);
        picture->setGeometry(16, 8, 640, 480);
        picture->hide();
    }
    PersonBox(&window, "Prva osoba", 64);
    PersonBox(&window, "Druha osoba", 248);
    Button(&window, "Prepocitaj", 288, 501, 91);
    Button(&window, "Tlac", 97, 504, 75)->hide();
    Button(&window, "Novy vypocet", 273, 504, 115)->hide();
    Button(&window, "Uloz", 489, 504, 75)->hide();
    window.show();
    return application.exec();
}
