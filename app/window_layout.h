// The window's description: its size and place, and every control's name, place, caption and limit.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

#include "chart_geometry.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kondiciogram {

// Marks a text of the window for translation, in the window's context; the visible texts are the window's own,
// without diacritics.
#define WINDOW_TEXT(text) QT_TRANSLATE_NOOP("kondiciogram::TForm1", text)

// The client area; the frame around it is the window manager's. The position is the frame's.
inline constexpr QSize WindowClientSize{667, 540};
inline constexpr QPoint WindowPosition{235, 99};
inline constexpr int WindowTitleLength = 50; // the title is this many lowercase x

// Basic_image and Image share this place and show the chart at 1:1.
inline constexpr QRect PictureRect{16, 8, ChartWidth, ChartHeight};

// Inside each person's group box, the same for both.
struct TLabelLayout {
    const char* caption;
    QRect rect;
};
inline constexpr std::array<TLabelLayout, 3> BoxLabels{{
    {WINDOW_TEXT("Datum narodenia:"), {24, 32, 112, 16}},
    {WINDOW_TEXT("Meno a priezvisko:"), {24, 72, 126, 16}},
    {WINDOW_TEXT("Rodne priezvisko:"), {24, 112, 119, 16}},
}};

// The fields in the order of the Enter chain: day, month, year, name, maiden name.
struct TFieldLayout {
    QRect rect;
    int maxLength; // 0: no limit
};
inline constexpr std::array<TFieldLayout, 5> BoxFields{{
    {{170, 33, 21, 24}, 2},
    {{202, 33, 21, 24}, 2},
    {{234, 33, 39, 24}, 4},
    {{170, 68, 167, 24}, 0},
    {{170, 108, 167, 24}, 0},
}};
inline constexpr int DateFieldCount = 3; // the first three fields take the date

// One person's group box: its names in the window's description and its place.
struct TPersonLayout {
    const char* group;
    const char* caption;
    QRect rect;
    std::array<const char*, 3> labels;
    std::array<const char*, 5> fields;
};
inline constexpr std::array<TPersonLayout, 2> PersonBoxes{{
    {"Prvy_group",
     WINDOW_TEXT("Prva osoba"),
     {152, 64, 369, 153},
     {"Label1", "Label2", "Label3"},
     {"Input1", "Input2", "Input3", "Prvy_meno", "Prvy_rodne"}},
    {"Druhy_group",
     WINDOW_TEXT("Druha osoba"),
     {152, 248, 369, 153},
     {"Label4", "Label5", "Label6"},
     {"Input4", "Input5", "Input6", "Druhy_meno", "Druhy_rodne"}},
}};

// The buttons in tab order. Prepocitaj shows in input mode, the other three in result mode.
struct TButtonLayout {
    const char* name;
    const char* caption;
    QRect rect;
};
enum TButton { SpustButton, TlacButton, NovyButton, UlozButton };
inline constexpr std::array<TButtonLayout, 4> Buttons{{
    {"Spust", WINDOW_TEXT("Prepocitaj"), {288, 501, 91, 25}},
    {"Tlac", WINDOW_TEXT("Tlac"), {97, 504, 75, 25}},
    {"Novy", WINDOW_TEXT("Novy vypocet"), {273, 504, 115, 25}},
    {"Uloz", WINDOW_TEXT("Uloz"), {489, 504, 75, 25}},
}};

// The controls made from the description, with their names, places, captions and limits, and nothing else.
struct TWindowControls {
    std::array<QGroupBox*, 2> groups{};
    std::array<std::array<QLabel*, 3>, 2> labels{};
    std::array<std::array<QLineEdit*, 5>, 2> fields{};
    std::array<QPushButton*, 4> buttons{};
};

// Gives `window` its title, font, size and place, and makes every control of the description on it, shown as
// in input mode. The pictures are the caller's: the window's view of the chart is its own kind of control.
TWindowControls CreateWindowControls(QWidget& window);

} // namespace kondiciogram
