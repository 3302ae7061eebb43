// The window's view of the chart: the chart at the screen's density and the result as text for a screen reader.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

#include "draw_chart.h"

namespace kondiciogram {

// Shows the chart at its top-left corner, in the chart's 640 x 480 logical pixels. Where a logical pixel is one
// device pixel, that is the 640 x 480 chart itself; on a denser screen the same result is drawn again at the
// screen's density, sharp, rather than each chart pixel blown up into a block.
class TChartView : public QWidget {
    Q_OBJECT

public:
    TChartView(const QString& accessibleName, QWidget* parent = nullptr);

    // The chart to show: its 640 x 480 picture, what draws it at another density, and the same result as text.
    void SetChart(const QImage& chart, const TResultChart& result, const QString& description);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage Chart;
    std::optional<TResultChart> Result;
    // The picture last shown, at the device pixel ratio it was made for. Qt repaints the widget when its screen or
    // the screen's scale changes, so a picture of another ratio is made again there.
    QPixmap Shown;
    qreal ShownRatio = 0;
};

} // namespace kondiciogram
