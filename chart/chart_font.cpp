// Loads the embedded Liberation Mono Bold once and describes the chart font with it.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace kondiciogram {

namespace {

QString LoadChartFontFamily()
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/chart/fonts/LiberationMono-Bold.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qWarning("kondiciogram: the embedded chart font could not be loaded");
        return QStringLiteral("Liberation Mono");
    }
    return families.front();
}

} // namespace

QFont ChartFont()
{
    static const QString family = LoadChartFontFamily();
    QFont font(family);
    font.setBold(true);
    font.setPixelSize(12);
    font.setFixedPitch(true);
    // Both must sit on the font itself: antialiased glyph edges would leave colours outside the
    // palette, and fontconfig's hinting default would change the glyph widths from machine to machine.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace kondiciogram
