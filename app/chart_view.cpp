// The chart view paints its picture itself, unsmoothed.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace kondiciogram {

TChartView::TChartView(const QString& accessibleName, QWidget* parent) : QWidget(parent)
{
    setAccessibleName(accessibleName);
}

void TChartView::SetChart(const QImage& chart, const QString& description)
{
    // The drawn picture holds only palette colours: it is shown as it is, with no conversion.
    Chart = QPixmap::fromImage(chart);
    setAccessibleDescription(description);
    update();
}

void TChartView::paintEvent(QPaintEvent*)
{
    if (Chart.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(0, 0, Chart);
}

} // namespace kondiciogram
