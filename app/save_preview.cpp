// The save dialog's preview: placed when Qt's own dialog shows, filled as the selection moves.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_preview.h"

#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <functional>

#include "chart_geometry.h"
#include "jpeg_preview.h"

namespace kondiciogram {

const QSize TSavePreview::PictureBox(ChartWidth / 4, ChartHeight / 4);

namespace {

// Waits for the dialog's first show: only then is it known whether Qt's own widgets or the platform's dialog
// are shown, since Qt falls back to its own when the platform's cannot be opened.
class TShowWatcher : public QObject {
public:
    explicit TShowWatcher(QFileDialog& dialog, std::function<void()> onShow)
        : QObject(&dialog), OnShow(std::move(onShow))
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            OnShow();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> OnShow;
};

} // namespace

TSavePreview::TSavePreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SavePreview"));
    setAccessibleName(tr("Náhľad obrázka"));
    Picture = new QLabel(this);
    Picture->setObjectName(QStringLiteral("SavePreviewPicture"));
    Picture->setFixedSize(PictureBox);
    Picture->setAlignment(Qt::AlignCenter);
    SizeText = new QLabel(this);
    SizeText->setObjectName(QStringLiteral("SavePreviewSize"));
    SizeText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Picture);
    column->addWidget(SizeText);
    column->addStretch();
}

void TSavePreview::AttachTo(QFileDialog& dialog)
{
    QFileDialog* const owner = &dialog;
    new TShowWatcher(dialog, [owner] {
        auto* grid = qobject_cast<QGridLayout*>(owner->layout());
        if (!grid || owner->findChild<TSavePreview*>())
            return;
        auto* preview = new TSavePreview(owner);
        // Beside the row of the list; the rows of the name and the type keep their width.
        grid->addWidget(preview, 1, grid->columnCount(), 1, 1);
        connect(owner, &QFileDialog::currentChanged, preview, &TSavePreview::ShowFile);
    });
}

void TSavePreview::ShowFile(const QString& path)
{
    const TJpegPreview preview = LoadJpegPreview(path, PictureBox);
    if (preview.status != TJpegPreview::TStatus::Shown) {
        Picture->clear();
        SizeText->clear();
        setAccessibleDescription({});
        return;
    }
    Picture->setPixmap(QPixmap::fromImage(preview.picture));
    const QString size = tr("%1 x %2 px").arg(preview.size.width()).arg(preview.size.height());
    SizeText->setText(size);
    setAccessibleDescription(size);
}

} // namespace kondiciogram
