// The result's texts: names, birth lines, ratings, percents and the time of processing.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_text.h"

#include <QStringView>

namespace kondiciogram {

namespace {

// True as soon as one of the letters stands outside quotes, so "hH" accepts a 12-hour or a 24-hour
// field. Letters inside quotes are literal text and don't count.
bool HasField(const QString& format, QStringView letters)
{
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && letters.contains(c))
            return true;
    }
    return false;
}

} // namespace

QTime ProcessingTime(const TClock& clock)
{
    // An empty std::function tests false, and calling it would throw.
    return clock ? clock() : QTime::currentTime();
}

QString TimeFormatWithoutZone(const QString& format)
{
    QString result;
    result.reserve(format.size());
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted; // a doubled quote toggles twice and stays literal
        else if (!quoted && c == u't')
            continue;
        result.append(c);
    }
    // Some locales put the zone in parentheses.
    result.remove(QStringLiteral("()"));
    // Dropping a field leaves its separators behind: "HH:mm:ss (t)" becomes "HH:mm:ss ()", then
    // "HH:mm:ss " and here "HH:mm:ss". Inner runs of spaces shrink to one, in quoted text as well.
    return result.simplified();
}

QString FormatProcessingTime(const QTime& time, const QLocale& locale)
{
    QString format = TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat));
    // A locale format that lacks any of the three parts is replaced as a whole rather than
    // patched.
    if (!HasField(format, u"hH") || !HasField(format, u"m") || !HasField(format, u"s"))
        format = QStringLiteral("HH:mm:ss");
    return locale.toString(time, format);
}

QString FromUtf8(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString NameLine(const QString& name, const QString& maiden)
{
    if (maiden.isEmpty())
        return name;
    return name + QStringLiteral(" (") + maiden + QLatin1Char(')');
}

QString NameLine(const TCalculatedPerson& person)
{
    return NameLine(FromUtf8(person.name), FromUtf8(person.maiden));
}

QString BirthLine(const TBirthDate& date)
{
    // Plain numbers without leading zeros: 5, 3 and 1970 give "nar. 5.3.1970".
    return QStringLiteral("nar. %1.%2.%3").arg(date.day).arg(date.month).arg(date.year);
}

QString PercentText(int percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

TCycleText CycleText(const TCycleAgreement& cycle)
{
    return {FromUtf8(cycle.rating), PercentText(cycle.percent)};
}

} // namespace kondiciogram
