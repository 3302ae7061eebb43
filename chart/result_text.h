// The pieces of one result's texts, shared by the chart and by the window's description of it.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QLocale>
#include <QString>
#include <QTime>

#include "birth_date.h"
#include "calculation.h"

namespace kondiciogram {

// Where the time of processing comes from; tests pass a fixed one.
using TClock = std::function<QTime()>;
// The time of processing: the clock's, or the system's time of day without one.
QTime ProcessingTime(const TClock& clock);

// The format without its time-zone fields ('t' outside quotes), spaces tidied.
QString TimeFormatWithoutZone(const QString& format);
// Hours, minutes and seconds in the locale's long time format, without a time-zone name.
QString FormatProcessingTime(const QTime& time, const QLocale& locale = QLocale::system());

// A name as it was typed (UTF-8) for the toolkit.
QString FromUtf8(std::string_view text);

// "name" or "name (maiden)".
QString NameLine(const QString& name, const QString& maiden);
QString NameLine(const TCalculatedPerson& person);
// "nar. d.m.y" from the values read back from the record.
QString BirthLine(const TBirthDate& date);

// A percent as shown: "19%".
QString PercentText(int percent);

// One cycle's rating text and its percent, each as shown.
struct TCycleText {
    QString rating;
    QString percent;
};
TCycleText CycleText(const TCycleAgreement& cycle);

} // namespace kondiciogram
