// The pane that Qt's own save dialog gets beside its list: the selected JPEG, small, and its size in pixels.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "jpeg_preview.h"

class QFileDialog;
class QLabel;

namespace kondiciogram {

class TPreviewWorker;

class TSavePreview : public QWidget {
    Q_OBJECT

public:
    // The box the picture is fitted into: a quarter of the chart's size, so a chart shows at exactly 1:4.
    static const QSize PictureBox;

    // Gives Qt's own dialog the pane, in a column of its own beside the list, when the dialog shows. A platform's
    // dialog (Windows' own, GTK's) has no layout of Qt's and keeps its own preview or none.
    static void AttachTo(QFileDialog& dialog);

    ~TSavePreview() override;

    // Shows the file at `path`, or nothing where it is no JPEG that can be shown. The file is read and decoded on
    // a thread of the pane's own, never the window's: the pane is empty until the picture is ready, and a later
    // call cancels an earlier one that is still running, so that quick keys decode only the file they stop on.
    void ShowFile(const QString& path);

    // True from a ShowFile until the pane shows its answer; false again once the dialog closes.
    bool Waiting() const;
    // True while the pane's thread runs: from the first file asked for until soon after the dialog's close.
    bool Decoding() const;

    // Called on the pane's thread before each decode, with the path; for tests, which hold a decode there to see
    // the window answer meanwhile. Set it only while no decode runs.
    static void SetDecodeGate(std::function<void(const QString&)> gate);

protected:
    // Closing the dialog drops what is still being decoded and ends the pane's thread.
    void hideEvent(QHideEvent* event) override;

private:
    explicit TSavePreview(QWidget* parent);
    void Clear();
    void ShowAnswer(const TJpegPreview& preview, std::uint64_t request);

    QLabel* Picture = nullptr;
    QLabel* SizeText = nullptr;
    std::uint64_t Shown = 0; // the last request answered
    std::unique_ptr<TPreviewWorker> Worker;
};

} // namespace kondiciogram
