// Prints what a screen reader is told of the window's fields and buttons, from the window's own description.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Usage: window_spoken_texts
// One JSON object: "fields", each field's name and description in the order of the Enter chain, and "buttons",
// each button's name and its description (null where the window sets it), for the browser's roads, which must hear
// the same as the desktop's screen reader.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

#include "window_layout.h"

using namespace kondiciogram;

int main()
{
    QJsonArray fields;
    for (std::size_t person = 0; person < PersonBoxes.size(); ++person)
        for (std::size_t kind = 0; kind < FieldKinds.size(); ++kind)
            fields.append(QJsonObject{{"name", FieldSpokenName(person, kind)},
                                      {"description", WindowText(FieldKinds[kind].description)}});
    QJsonArray buttons;
    for (const TButtonLayout& button : Buttons)
        buttons.append(QJsonObject{
            {"name", WindowText(button.spokenName)},
            {"description", button.description ? QJsonValue(WindowText(button.description)) : QJsonValue()}});
    const QByteArray json = QJsonDocument(QJsonObject{{"fields", fields}, {"buttons", buttons}}).toJson();
    return std::fwrite(json.constData(), 1, json.size(), stdout) == std::size_t(json.size()) ? 0 : 1;
}
