// The controls made from the window's description, for the window and for the start-up floor alike.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_layout.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <limits>

#include "chart_font.h"

namespace kondiciogram {

QString WindowText(const char* text)
{
    return QCoreApplication::translate("kondiciogram::TForm1", text);
}

QString FieldSpokenName(std::size_t person, std::size_t kind)
{
    return WindowText(FieldKinds[kind].spokenName) + WindowText(PersonBoxes[person].spokenSuffix);
}

TWindowControls CreateWindowControls(QWidget& window)
{
    window.setWindowTitle(QString(WindowTitleLength, QLatin1Char('x')));
    // Every control takes the window's font, the chart's.
    window.setFont(ChartFont());
    // Qt places the frame at move() and sizes the client area; the frame around it is the window manager's,
    // so the outer size follows from its decorations.
    window.resize(WindowClientSize);
    window.move(WindowPosition);

    TWindowControls controls;
    for (std::size_t person = 0; person < PersonBoxes.size(); ++person) {
        const TPersonLayout& box = PersonBoxes[person];
        auto* group = new QGroupBox(WindowText(box.caption), &window);
        group->setObjectName(QString::fromLatin1(box.group));
        group->setGeometry(box.rect);
        group->setVisible(box.shownIn & ShownInInput);
        controls.groups[person] = group;
        for (std::size_t i = 0; i < FieldKinds.size(); ++i) {
            const TFieldLayout& kind = FieldKinds[i];
            auto* edit = new QLineEdit(group);
            edit->setObjectName(QString::fromLatin1(kind.names[person]));
            edit->setGeometry(kind.rect);
            // Names have no length limit; Qt's default would cut a paste at 32 767 characters.
            edit->setMaxLength(kind.maxLength ? kind.maxLength : std::numeric_limits<int>::max());
            controls.fields[person][i] = edit;
        }
        for (std::size_t i = 0; i < FieldKinds.size(); ++i) {
            const TLabelLayout& row = FieldKinds[i].label;
            if (!row.names[person])
                continue;
            auto* label = new QLabel(WindowText(row.caption), group);
            label->setObjectName(QString::fromLatin1(row.names[person]));
            label->setGeometry(row.rect);
            controls.labels[person][i] = label;
        }
    }
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        auto* button = new QPushButton(WindowText(Buttons[i].caption), &window);
        button->setObjectName(QString::fromLatin1(Buttons[i].name));
        button->setGeometry(Buttons[i].rect);
        button->setVisible(Buttons[i].shownIn & ShownInInput);
        controls.buttons[i] = button;
    }
    return controls;
}

} // namespace kondiciogram
