// The window's view of the chart: the picture at 1:1 and the result as text for a screen reader.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace kondiciogram {

// Shows the chart unscaled at its top-left corner. On a high-density screen each chart pixel is a whole block
// of device pixels of exactly its colour: a smooth scale would blur the lines and bring colours the chart
// does not have.
class TChartView : public QWidget {
    Q_OBJECT

public:
    TChartView(const QString& accessibleName, QWidget* parent = nullptr);

    // The chart to show, and the same result as text.
    void SetChart(const QImage& chart, const QString& description);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap Chart;
};

} // namespace kondiciogram
