// The chart view paints its picture itself, made for the ratio it is painted at.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_view.h"

#include <QPaintEvent>
#include <QPainter>

#include "chart_painter.h"

namespace kondiciogram {

TChartView::TChartView(const QString& accessibleName, QWidget* parent) : QWidget(parent)
{
    setAccessibleName(accessibleName);
}

void TChartView::SetChart(const QImage& chart, const TResultChart& result, const QString& description)
{
    Chart = chart;
    Result = result;
    Shown = QPixmap();
    setAccessibleDescription(description);
    update();
}

void TChartView::paintEvent(QPaintEvent*)
{
    if (!Result)
        return;
    const qreal ratio = devicePixelRatioF();
    if (Shown.isNull() || ShownRatio != ratio) {
        // Either picture holds only palette colours: it is shown as it is, with no conversion.
        Shown = QPixmap::fromImage(ratio > 1 ? ChartAtRatio(*Result, ratio) : Chart);
        ShownRatio = ratio;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(0, 0, Shown);
}

} // namespace kondiciogram
