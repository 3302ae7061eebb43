// The window's description, one table: its size and place, and every control's name, place, caption, limit, spoken
// texts, place in the keyboard's chains and the modes it shows in.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>

#include "chart_geometry.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kondiciogram {

// Marks a text of the window for translation, in the window's context; the visible texts are the window's own,
// without diacritics. The spoken texts are correct Slovak, so that a Slovak voice pronounces them.
#define WINDOW_TEXT(text) QT_TRANSLATE_NOOP("kondiciogram::TForm1", text)

// The client area; the frame around it is the window manager's. The position is the frame's.
inline constexpr QSize WindowClientSize{667, 540};
inline constexpr QPoint WindowPosition{235, 99};
inline constexpr int WindowTitleLength = 50; // the title is this many lowercase x
// A screen reader names the window by this, not by its title of x's.
inline constexpr const char* WindowSpokenName = WINDOW_TEXT("Kondiciogram");

// The modes a control shows in, as a set; a field shows with its person's box.
enum TShownIn : unsigned {
    ShownNever = 0,
    ShownInInput = 1u << 0,
    ShownInResult = 1u << 1,
};

// The Enter and Tab chains are the order of these tables: the first person's fields in the order of FieldKinds,
// the second person's, then the buttons in the order of Buttons. Enter moves from a field to the next control of
// the chain and presses a button; Tab goes through the chain's visible controls.

inline constexpr std::size_t PersonCount = 2;

// One person's group box.
struct TPersonLayout {
    const char* group; // object name
    const char* caption;
    QRect rect;
    const char* spokenName;
    const char* spokenSuffix; // follows each of its fields' spoken name
    unsigned shownIn;
};
inline constexpr std::array<TPersonLayout, PersonCount> PersonBoxes{{
    {.group = "Prvy_group",
     .caption = WINDOW_TEXT("Prva osoba"),
     .rect = {152, 64, 369, 153},
     .spokenName = WINDOW_TEXT("Prvá osoba"),
     .spokenSuffix = WINDOW_TEXT(", prvá osoba"),
     .shownIn = ShownInInput},
    {.group = "Druhy_group",
     .caption = WINDOW_TEXT("Druha osoba"),
     .rect = {152, 248, 369, 153},
     .spokenName = WINDOW_TEXT("Druhá osoba"),
     .spokenSuffix = WINDOW_TEXT(", druhá osoba"),
     .shownIn = ShownInInput},
}};

// The label on a field's row, which names that field to a screen reader; a field without one has no names.
struct TLabelLayout {
    std::array<const char*, PersonCount> names{}; // object names, in the order of PersonBoxes
    const char* caption = nullptr;
    QRect rect;
    const char* spokenName = nullptr;
};

// One kind of field, the same in both persons' boxes, with its label.
struct TFieldLayout {
    std::array<const char*, PersonCount> names; // object names, in the order of PersonBoxes
    QRect rect;                                 // inside the person's box
    int maxLength;                              // 0: no limit
    bool date;                                  // takes only digits and is written back as a plain number when left
    const char* spokenName;
    const char* description;
    TLabelLayout label;
};
// The calculation's fields by their rows; a new row goes after them.
enum TFieldKind { DayField, MonthField, YearField, NameField, MaidenField };
inline constexpr auto FieldKinds = std::to_array<TFieldLayout>({
    {.names = {"Input1", "Input4"},
     .rect = {170, 33, 21, 24},
     .maxLength = 2,
     .date = true,
     .spokenName = WINDOW_TEXT("Deň narodenia"),
     .description = WINDOW_TEXT("Číslo od 1 do 31. Enter prejde na ďalšie pole."),
     .label = {.names = {"Label1", "Label4"},
               .caption = WINDOW_TEXT("Datum narodenia:"),
               .rect = {24, 32, 112, 16},
               .spokenName = WINDOW_TEXT("Dátum narodenia:")}},
    {.names = {"Input2", "Input5"},
     .rect = {202, 33, 21, 24},
     .maxLength = 2,
     .date = true,
     .spokenName = WINDOW_TEXT("Mesiac narodenia"),
     .description = WINDOW_TEXT("Číslo od 1 do 12. Enter prejde na ďalšie pole."),
     .label = {}},
    {.names = {"Input3", "Input6"},
     .rect = {234, 33, 39, 24},
     .maxLength = 4,
     .date = true,
     .spokenName = WINDOW_TEXT("Rok narodenia"),
     .description = WINDOW_TEXT("Štyri číslice, rok 1880 alebo neskôr. Enter prejde na ďalšie pole."),
     .label = {}},
    {.names = {"Prvy_meno", "Druhy_meno"},
     .rect = {170, 68, 167, 24},
     .maxLength = 0,
     .date = false,
     .spokenName = WINDOW_TEXT("Meno a priezvisko"),
     .description = WINDOW_TEXT("Enter prejde na ďalšie pole."),
     .label = {.names = {"Label2", "Label5"},
               .caption = WINDOW_TEXT("Meno a priezvisko:"),
               .rect = {24, 72, 126, 16},
               .spokenName = WINDOW_TEXT("Meno a priezvisko:")}},
    {.names = {"Prvy_rodne", "Druhy_rodne"},
     .rect = {170, 108, 167, 24},
     .maxLength = 0,
     .date = false,
     .spokenName = WINDOW_TEXT("Rodné priezvisko"),
     .description = WINDOW_TEXT("Nepovinné. Enter prejde na ďalšie pole."),
     .label = {.names = {"Label3", "Label6"},
               .caption = WINDOW_TEXT("Rodne priezvisko:"),
               .rect = {24, 112, 119, 16},
               .spokenName = WINDOW_TEXT("Rodné priezvisko:")}},
});

struct TButtonLayout {
    const char* name; // object name
    const char* caption;
    QRect rect;
    const char* spokenName;
    const char* description; // none: the window sets it
    unsigned shownIn;
    // Takes the keyboard when its mode begins; a mode without such a button gives it to its first field.
    bool focusOnEntry;
};
enum TButton { SpustButton, TlacButton, NovyButton, UlozButton };
// Novy vypocet's description is the result, set with each calculation, which a screen reader reads when the focus
// lands there.
inline constexpr auto Buttons = std::to_array<TButtonLayout>({
    {.name = "Spust",
     .caption = WINDOW_TEXT("Prepocitaj"),
     .rect = {288, 501, 91, 25},
     .spokenName = WINDOW_TEXT("Prepočítaj"),
     .description = WINDOW_TEXT("Vypočíta zhodu oboch osôb a ukáže graf."),
     .shownIn = ShownInInput,
     .focusOnEntry = false},
    {.name = "Tlac",
     .caption = WINDOW_TEXT("Tlac"),
     .rect = {97, 504, 75, 25},
     .spokenName = WINDOW_TEXT("Tlač"),
     .description = WINDOW_TEXT("Vytlačí graf na predvolenej tlačiarni."),
     .shownIn = ShownInResult,
     .focusOnEntry = false},
    {.name = "Novy",
     .caption = WINDOW_TEXT("Novy vypocet"),
     .rect = {273, 504, 115, 25},
     .spokenName = WINDOW_TEXT("Nový výpočet"),
     .description = nullptr,
     .shownIn = ShownInResult,
     .focusOnEntry = true},
    {.name = "Uloz",
     .caption = WINDOW_TEXT("Uloz"),
     .rect = {489, 504, 75, 25},
     .spokenName = WINDOW_TEXT("Ulož"),
     .description = WINDOW_TEXT("Uloží graf ako obrázok JPEG."),
     .shownIn = ShownInResult,
     .focusOnEntry = false},
});

// The two pictures share one place and show the chart at 1:1; neither takes the keyboard.
inline constexpr QRect PictureRect{16, 8, ChartWidth, ChartHeight};
struct TPictureLayout {
    const char* name; // object name
    const char* spokenName;
    unsigned shownIn;
};
enum TPicture { BasicImagePicture, ImagePicture };
inline constexpr auto Pictures = std::to_array<TPictureLayout>({
    {.name = "Basic_image", .spokenName = WINDOW_TEXT("Pozadie grafu"), .shownIn = ShownNever}, // the background
    {.name = "Image", .spokenName = WINDOW_TEXT("Kondiciogram"), .shownIn = ShownInResult},
});

// The controls made from the description, with their names, places, captions and limits, and nothing else.
struct TWindowControls {
    std::array<QGroupBox*, PersonCount> groups{};
    std::array<std::array<QLineEdit*, FieldKinds.size()>, PersonCount> fields{};
    std::array<std::array<QLabel*, FieldKinds.size()>, PersonCount> labels{}; // null where a field has no label
    std::array<QPushButton*, Buttons.size()> buttons{};
};

// A text of the description as the window shows or speaks it: translated in the window's own context.
QString WindowText(const char* text);

// What a screen reader calls a person's field of a kind: the kind's spoken name, then the person's suffix.
QString FieldSpokenName(std::size_t person, std::size_t kind);

// Gives `window` its title, font, size and place, and makes every control of the description on it, shown as
// in input mode. The pictures are the caller's: the window's view of the chart is its own kind of control.
TWindowControls CreateWindowControls(QWidget& window);

} // namespace kondiciogram
