// What the window's Uloz and Tlac do with the chart: one call each, whose body is the platform's own.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

#include "chart_print.h"
#include "jpeg_save.h"

namespace kondiciogram {

// The window's own questions while the chart is saved as a file: the desktop asks them; the browser, where the
// browser itself chooses the folder and the name, never calls them. Each hands its answer on once the user has given
// it, which on the desktop is before it returns and in the browser later, as the window's boxes do.
struct TSaveQuestions {
    // The name the user chose; none when the dialog was cancelled.
    std::function<void(std::function<void(std::optional<QString> chosen)> answer)> chooseFile;
    // Whether the file `name` (the final one, after JpegFileName) may be replaced.
    std::function<void(const QString& name, std::function<void(bool allowed)> answer)> allowReplace;
};

// Offers the chart's JPEG (EncodeChartJpeg's bytes) to the user: on the desktop saved under the chosen name, after
// the replace question where the file exists; in the browser a download named ChartDownloadName. done gets the
// result once the questions are answered: not ok only where the user must hear of a failure; a cancelled choice or
// a refused replace is ok.
void OfferChartJpeg(const QImage& chart, const TSaveQuestions& questions, std::function<void(const TSaveResult&)> done);

// Prints the chart: on the desktop on the default printer without a dialog (PrintChart); in the browser through
// the browser's print dialog, in the upper half of a portrait page.
TPrintResult PrintChartForUser(const TResultChart& chart);

// The name the browser's download gets; the browser may add to it rather than replace a file.
inline constexpr const char* ChartDownloadName = "kondiciogram.jpg";

} // namespace kondiciogram
