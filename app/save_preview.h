// The pane that Qt's own save dialog gets beside its list: the selected JPEG, small, and its size in pixels.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QFileDialog;
class QLabel;

namespace kondiciogram {

class TSavePreview : public QWidget {
    Q_OBJECT

public:
    // The box the picture is fitted into: a quarter of the chart's size, so a chart shows at exactly 1:4.
    static const QSize PictureBox;

    // Gives Qt's own dialog the pane, in a column of its own beside the list, when the dialog shows. A platform's
    // dialog (Windows' own, GTK's) has no layout of Qt's and keeps its own preview or none.
    static void AttachTo(QFileDialog& dialog);

    // Shows the file at `path`, or nothing where it is no JPEG that can be shown.
    void ShowFile(const QString& path);

private:
    explicit TSavePreview(QWidget* parent);

    QLabel* Picture = nullptr;
    QLabel* SizeText = nullptr;
};

} // namespace kondiciogram
