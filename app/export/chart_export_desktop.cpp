// The chart saved as a file under the name the user chose, and printed on the default printer.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_export.h"

namespace kondiciogram {

TSaveResult OfferChartJpeg(const QImage& chart, const TSaveQuestions& questions)
{
    const std::optional<QString> chosen = questions.chooseFile();
    if (!chosen)
        return {true, {}};
    const QString name = JpegFileName(*chosen);
    // Saving replaces the file whole, so a slip of the name must not cost the user an older picture.
    if (NeedsReplaceQuestion(name) && !questions.allowReplace(name))
        return {true, {}};
    return SaveChartJpeg(chart, name);
}

TPrintResult PrintChartForUser(const TResultChart& chart)
{
    return PrintChart(chart);
}

} // namespace kondiciogram
