// The save dialog's preview: placed when Qt's own dialog shows, filled as the selection moves from one thread of
// its own that decodes only the latest file asked for.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_preview.h"

#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "chart_geometry.h"

namespace kondiciogram {

const QSize TSavePreview::PictureBox(ChartWidth / 4, ChartHeight / 4);

namespace {

std::function<void(const QString&)> DecodeGate;

// The decode is below the window's thread in the scheduler's eyes, so that on a busy machine the keys and the
// list's repaint come first and the picture after them.
void YieldToTheWindow()
{
#if defined(Q_OS_WIN)
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#elif defined(Q_OS_LINUX)
    // Linux gives each thread its own nice value.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
#endif
}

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

// One thread, started by the first request and kept while the dialog shows, waiting for the next one; the dialog's
// close ends it, so that a closed dialog leaves none behind. Each request gets the next number; a decode whose
// number is no longer the latest is cancelled from libjpeg's progress monitor and its answer dropped.
class TPreviewWorker {
public:
    // Called on the worker's thread with each answer that was still wanted when it was ready.
    using TAnswer = std::function<void(const TJpegPreview&, std::uint64_t)>;

    explicit TPreviewWorker(TAnswer answer) : Answer(std::move(answer)) { }

    // Waits for the thread once its decode is cancelled, which it notices at libjpeg's next row or read.
    ~TPreviewWorker()
    {
        Finish();
        if (Thread.joinable())
            Thread.join();
    }

    std::uint64_t Request(const QString& path)
    {
        const std::lock_guard<std::mutex> guard(Lock);
        const std::uint64_t request = ++Latest;
        Pending = std::make_pair(path, request);
        Ending = false;
        if (Running) {
            Wake.notify_one();
        } else {
            // A thread that was told to end has left its loop, or is about to.
            if (Thread.joinable())
                Thread.join();
            Running = true;
            Thread = std::thread(&TPreviewWorker::Run, this);
        }
        return request;
    }

    // Drops what is asked and running; returns the number that no request has, which stands for "nothing wanted".
    std::uint64_t Cancel()
    {
        const std::lock_guard<std::mutex> guard(Lock);
        Pending.reset();
        return ++Latest;
    }

    // Cancels, and lets the thread end once it is out of its decode.
    std::uint64_t Finish()
    {
        const std::lock_guard<std::mutex> guard(Lock);
        Pending.reset();
        Ending = true;
        Wake.notify_one();
        return ++Latest;
    }

    bool IsLatest(std::uint64_t request) const { return Latest.load() == request; }

    bool Busy() const
    {
        const std::lock_guard<std::mutex> guard(Lock);
        return Running;
    }

private:
    void Run()
    {
        YieldToTheWindow();
        for (;;) {
            std::pair<QString, std::uint64_t> job;
            {
                std::unique_lock<std::mutex> guard(Lock);
                Wake.wait(guard, [this] { return Pending || Ending; });
                if (!Pending) {
                    Running = false;
                    return;
                }
                job = std::move(*Pending);
                Pending.reset();
            }
            const std::uint64_t request = job.second;
            if (DecodeGate)
                DecodeGate(job.first);
            const TPreviewCancel cancelled = [this, request] { return !IsLatest(request); };
            if (cancelled())
                continue;
            const TJpegPreview preview = LoadJpegPreview(job.first, TSavePreview::PictureBox, cancelled);
            if (!cancelled())
                Answer(preview, request);
        }
    }

    const TAnswer Answer;
    mutable std::mutex Lock;
    std::condition_variable Wake;
    std::optional<std::pair<QString, std::uint64_t>> Pending;
    bool Running = false;
    bool Ending = false;
    std::atomic<std::uint64_t> Latest{0};
    std::thread Thread;
};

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
    // The answer comes from the worker's thread and is shown on the window's. The worker is joined before the pane
    // goes, and an answer still queued for a pane that has gone is dropped with it.
    Worker = std::make_unique<TPreviewWorker>([this](const TJpegPreview& preview, std::uint64_t request) {
        QMetaObject::invokeMethod(
            this, [this, preview, request] { ShowAnswer(preview, request); }, Qt::QueuedConnection);
    });
}

TSavePreview::~TSavePreview() = default;

void TSavePreview::AttachTo(QFileDialog& dialog)
{
    QFileDialog* const owner = &dialog;
    new TShowWatcher(dialog, [owner] {
        // A platform's dialog in use leaves Qt's own widgets, if they were made, off the screen.
        auto* grid = qobject_cast<QGridLayout*>(owner->layout());
        if (!grid || owner->testAttribute(Qt::WA_DontShowOnScreen) || owner->findChild<TSavePreview*>())
            return;
        auto* preview = new TSavePreview(owner);
        // Beside the row of the list; the rows of the name and the type keep their width.
        grid->addWidget(preview, 1, grid->columnCount(), 1, 1);
        connect(owner, &QFileDialog::currentChanged, preview, &TSavePreview::ShowFile);
    });
}

void TSavePreview::ShowFile(const QString& path)
{
    Clear();
    if (path.isEmpty()) {
        Shown = Worker->Cancel();
        return;
    }
    Worker->Request(path);
}

bool TSavePreview::Waiting() const
{
    return !Worker->IsLatest(Shown);
}

bool TSavePreview::Decoding() const
{
    return Worker->Busy();
}

void TSavePreview::SetDecodeGate(std::function<void(const QString&)> gate)
{
    DecodeGate = std::move(gate);
}

void TSavePreview::hideEvent(QHideEvent* event)
{
    Shown = Worker->Finish();
    Clear();
    QWidget::hideEvent(event);
}

void TSavePreview::Clear()
{
    Picture->clear();
    SizeText->clear();
    setAccessibleDescription({});
}

void TSavePreview::ShowAnswer(const TJpegPreview& preview, std::uint64_t request)
{
    // A newer request may have been made after this answer was sent.
    if (!Worker->IsLatest(request))
        return;
    Shown = request;
    if (preview.status != TJpegPreview::TStatus::Shown) {
        Clear();
        return;
    }
    Picture->setPixmap(QPixmap::fromImage(preview.picture));
    const QString size = tr("%1 x %2 px").arg(preview.size.width()).arg(preview.size.height());
    SizeText->setText(size);
    setAccessibleDescription(size);
}

} // namespace kondiciogram
