// The save dialog with its preview pane, on the offscreen platform: a key's step over a folder of charts until the
// list is repainted, beside the same dialog without the pane; a file selected until the pane shows its answer, and
// the longest the window's thread was busy in one go meanwhile.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "background.h"
#include "chart_test_support.h"
#include "jpeg_save.h"
#include "save_preview.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include <time.h>

using namespace kondiciogram;

namespace {

using TClock = std::chrono::steady_clock;

// The window's thread's own CPU time: what it worked, not how long a loaded machine kept it waiting.
std::chrono::nanoseconds ThreadCpu()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

constexpr int ChartCount = 1000;

// The table: the files of a picture folder that a preview meets, from make_test_jpegs.py.
constexpr std::array<const char*, 7> TableFiles{
    "chart.jpg",     "baseline.jpg", "progressive.jpg", "progressive-48mp.jpg", "progressive-grey-64mp.jpg",
    "scan-bomb.jpg", "zeros.jpg"};

QByteArray ChartBytes()
{
    static const QByteArray bytes = EncodeChartJpeg(test::DrawOn(Background(), test::WorkedExampleCalculation())).jpeg;
    return bytes;
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Notes every paint of the widget it watches.
class TPaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Qt's own save dialog on a folder, with the pane or without it, its list focused once the folder is listed.
class TDialog {
public:
    TDialog(bool withPane, const QString& folder, int entries)
    {
        Dialog.setOption(QFileDialog::DontUseNativeDialog);
        Dialog.setAcceptMode(QFileDialog::AcceptSave);
        Dialog.setNameFilter(QStringLiteral("JPEG Image File (*.jpg)"));
        if (withPane)
            TSavePreview::AttachTo(Dialog);
        Dialog.setDirectory(folder);
        Dialog.show();
        for (int i = 0; i < 1000 && !(Dialog.windowHandle() && Dialog.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents();
        // The list or the detailed view, whichever the dialog shows.
        List = Dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
        if (!List || !List->isVisible())
            List = Dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
        Pane = Dialog.findChild<TSavePreview*>();
        for (int i = 0; i < 100000 && List && List->model()->rowCount(List->rootIndex()) < entries; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (List) {
            List->setFocus();
            QTest::keyClick(List, Qt::Key_Home);
        }
        Settle();
    }

    bool Ready(int entries) const { return List && List->model()->rowCount(List->rootIndex()) == entries; }

    // Until the pane has shown its answer; returns the most the window's thread worked in one pass of its loop.
    std::chrono::nanoseconds Settle()
    {
        std::chrono::nanoseconds longest{};
        do {
            const auto start = ThreadCpu();
            QCoreApplication::processEvents();
            longest = std::max(longest, ThreadCpu() - start);
        } while (Pane && Pane->Waiting());
        return longest;
    }

    QFileDialog Dialog;
    QAbstractItemView* List = nullptr;
    TSavePreview* Pane = nullptr;
};

const QTemporaryDir& ChartFolder()
{
    static const QTemporaryDir folder = [] {
        QTemporaryDir made;
        for (int i = 0; i < ChartCount; ++i)
            WriteAll(made.filePath(QStringLiteral("graf-%1.jpg").arg(i, 4, 10, QLatin1Char('0'))), ChartBytes());
        return made;
    }();
    return folder;
}

// Down over the charts, or Up at the end, until the list has repainted; the pane's answer is awaited between the
// steps, outside the time, so that each step starts from the same state.
void StepOverCharts(benchmark::State& state)
{
    const bool withPane = state.range(0) != 0;
    TDialog dialog(withPane, ChartFolder().path(), ChartCount);
    if (!dialog.Ready(ChartCount) || withPane != (dialog.Pane != nullptr)) {
        state.SkipWithError("the dialog did not list the charts");
        return;
    }
    TPaintWatch watch;
    dialog.List->viewport()->installEventFilter(&watch);
    Qt::Key key = Qt::Key_Down;
    std::chrono::nanoseconds worked{};
    for (auto _ : state) {
        const int row = dialog.List->currentIndex().row();
        key = row == ChartCount - 1 ? Qt::Key_Up : row == 0 ? Qt::Key_Down : key;
        watch.painted = false;
        const auto start = TClock::now();
        const auto cpuStart = ThreadCpu();
        QTest::keyClick(dialog.List, key);
        while (!watch.painted)
            QCoreApplication::processEvents();
        worked += ThreadCpu() - cpuStart;
        state.SetIterationTime(std::chrono::duration<double>(TClock::now() - start).count());
        dialog.Settle();
    }
    // The window's thread's own CPU time for a step, which the machine's load does not change.
    state.counters["thread_cpu_ms"] =
        std::chrono::duration<double, std::milli>(worked).count() / static_cast<double>(state.iterations());
}

// One file of the table selected, from a small chart before it, until the pane shows its answer; the counter is the
// most the window's thread worked in one go (CPU time), the key's own handling included.
void PreviewOfFile(benchmark::State& state)
{
    const QString pictures = qEnvironmentVariable("KONDICIOGRAM_TEST_JPEGS");
    const QString name = QString::fromLatin1(TableFiles[static_cast<std::size_t>(state.range(0))]);
    QTemporaryDir folder;
    const bool made = WriteAll(folder.filePath(QStringLiteral("a.jpg")), ChartBytes())
                      && (name == QLatin1String("chart.jpg")
                              ? WriteAll(folder.filePath(QStringLiteral("b.jpg")), ChartBytes())
                              : QFile::copy(QDir(pictures).filePath(name), folder.filePath(QStringLiteral("b.jpg"))));
    if (!made) {
        state.SkipWithError("no picture folder: KONDICIOGRAM_TEST_JPEGS names the one make_test_jpegs.py made");
        return;
    }
    TDialog dialog(true, folder.path(), 2);
    if (!dialog.Ready(2) || !dialog.Pane) {
        state.SkipWithError("the dialog did not list the files");
        return;
    }
    std::chrono::nanoseconds busiest{};
    for (auto _ : state) {
        QTest::keyClick(dialog.List, Qt::Key_Home);
        dialog.Settle();
        const auto start = TClock::now();
        const auto keyStart = ThreadCpu();
        QTest::keyClick(dialog.List, Qt::Key_End);
        const std::chrono::nanoseconds key = ThreadCpu() - keyStart;
        const std::chrono::nanoseconds longest = std::max(key, dialog.Settle());
        state.SetIterationTime(std::chrono::duration<double>(TClock::now() - start).count());
        busiest = std::max(busiest, longest);
    }
    state.counters["busy_ms"] = std::chrono::duration<double, std::milli>(busiest).count();
}

} // namespace

BENCHMARK(StepOverCharts)->ArgName("pane")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewOfFile)
    ->ArgName("file")
    ->DenseRange(0, TableFiles.size() - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A field of /proc/self/status in kB: VmRSS now, VmHWM the peak so far.
long long StatusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').constFirst().toLongLong();
    return -1;
}

// Besides the table: the process's size before its first dialog opened and its peak over every dialog and
// preview of the run, on stderr, for bench/bench.py.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ChartBytes();
    const long long before = StatusKb("VmRSS:");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fprintf(stderr, "memory: %lld kB before the first dialog, %lld kB at the peak\n", before, StatusKb("VmHWM:"));
    return 0;
}
