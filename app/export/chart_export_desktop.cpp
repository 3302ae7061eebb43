// The chart saved as a file under the name the user chose, and printed on the default printer.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_export.h"

namespace kondiciogram {

void OfferChartJpeg(const QImage& chart, const TSaveQuestions& questions, std::function<void(const TSaveResult&)> done)
{
    questions.chooseFile([chart, questions, done](std::optional<QString> chosen) {
        if (!chosen)
            return done({true, {}});
        const QString name = JpegFileName(*chosen);
        // Saving replaces the file whole, so a slip of the name must not cost the user an older picture.
        if (!NeedsReplaceQuestion(name))
            return done(SaveChartJpeg(chart, name));
        questions.allowReplace(name, [chart, name, done](bool allowed) {
            done(allowed ? SaveChartJpeg(chart, name) : TSaveResult{true, {}});
        });
    });
}

TPrintResult PrintChartForUser(const TResultChart& chart)
{
    return PrintChart(chart);
}

} // namespace kondiciogram
