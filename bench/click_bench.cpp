// Time from a click on Prepocitaj until the chart has been painted into the window, on the offscreen platform, on a
// screen of 100 % and of 200 %; and from a move of the window to a screen of the other ratio until the chart is
// painted again.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"
#include "qt_benchmark_main.h"
#include "window_driver.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <chrono>

using namespace kondiciogram;

namespace {

// Notes every paint of the chart view.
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

template <class T>
T* Child(const QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QString::fromLatin1(name));
}

void Settle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// The offscreen platform's two screens, side by side: their names are their device pixel ratios in percent.
constexpr int ScreenPercents[] = {100, 200};

QScreen* ScreenAt(int percent)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QString::number(percent))
            return screen;
    return nullptr;
}

void MoveTo(QWidget& window, QScreen& screen)
{
    window.windowHandle()->setScreen(&screen);
    window.move(screen.geometry().topLeft() + QPoint(235, 99));
}

void ClickToChart(benchmark::State& state)
{
    QScreen* screen = ScreenAt(int(state.range(0)));
    if (!screen) {
        state.SkipWithError("no offscreen screen of that ratio");
        return;
    }
    TForm1 form;
    form.SetClock([] { return QTime(14, 5, 9); });
    // Set, not typed: the typing is not what is measured.
    for (qsizetype i = 0; i < test::WorkedExample.size(); ++i)
        Child<QLineEdit>(form, test::FieldNames[i])->setText(test::WorkedExample[i]);
    auto* spust = Child<QPushButton>(form, "Spust");
    auto* novy = Child<QPushButton>(form, "Novy");
    auto* image = Child<QWidget>(form, "Image");
    TPaintWatch watch;
    image->installEventFilter(&watch);

    form.show();
    for (int i = 0; i < 1000 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents();
    MoveTo(form, *screen);
    Settle();

    for (auto _ : state) {
        watch.painted = false;
        const auto start = std::chrono::steady_clock::now();
        spust->click();
        // The view repaints in the event loop's update pass, which also flushes the window, so the
        // pass that paints it has put the chart on screen when it returns.
        while (!watch.painted)
            QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());

        novy->click();
        Settle();
        if (!spust->isVisible()) {
            state.SkipWithError("Novy vypocet did not bring the input panel back");
            break;
        }
    }
}

// The chart on screen, then the window moved from the other screen to this one: the time until the view has painted
// the chart again, drawn for this screen's ratio. The move back is not timed.
void MoveToScreen(benchmark::State& state)
{
    QScreen* to = ScreenAt(int(state.range(0)));
    QScreen* from = ScreenAt(int(state.range(0)) == ScreenPercents[0] ? ScreenPercents[1] : ScreenPercents[0]);
    if (!to || !from) {
        state.SkipWithError("no offscreen screens of both ratios");
        return;
    }
    TForm1 form;
    form.SetClock([] { return QTime(14, 5, 9); });
    for (qsizetype i = 0; i < test::WorkedExample.size(); ++i)
        Child<QLineEdit>(form, test::FieldNames[i])->setText(test::WorkedExample[i]);
    auto* image = Child<QWidget>(form, "Image");
    TPaintWatch watch;
    image->installEventFilter(&watch);
    form.show();
    for (int i = 0; i < 1000 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents();
    Child<QPushButton>(form, "Spust")->click();
    Settle();

    for (auto _ : state) {
        MoveTo(form, *from);
        Settle();
        watch.painted = false;
        const auto start = std::chrono::steady_clock::now();
        MoveTo(form, *to);
        while (!watch.painted)
            QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (image->devicePixelRatioF() != to->devicePixelRatio()) {
            state.SkipWithError("the view did not take the new screen's ratio");
            break;
        }
    }
}

} // namespace

BENCHMARK(ClickToChart)
    ->ArgName("percent")
    ->Arg(ScreenPercents[0])
    ->Arg(ScreenPercents[1])
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MoveToScreen)
    ->ArgName("percent")
    ->Arg(ScreenPercents[0])
    ->Arg(ScreenPercents[1])
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Before the application: the offscreen platform reads its screens when it starts.
    QJsonArray screens;
    for (const int percent : ScreenPercents)
        screens.append(QJsonObject{{"name", QString::number(percent)},
                                   {"x", screens.size() * 2000},
                                   {"y", 0},
                                   {"width", 2000},
                                   {"height", 1500},
                                   {"dpr", percent / 100.0}});
    QTemporaryDir dir;
    QFile configuration(dir.filePath(QStringLiteral("screens.json")));
    if (!dir.isValid() || !configuration.open(QIODevice::WriteOnly)
        || configuration.write(QJsonDocument(QJsonObject{{"screens", screens}}).toJson()) < 0) {
        return 1;
    }
    configuration.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuration.fileName()));
    return kondiciogram::RunQtBenchmarks<QApplication>(argc, argv);
}
