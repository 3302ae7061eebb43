// Time from a click on Prepocitaj until the chart has been painted into the window, on the offscreen platform.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"
#include "qt_benchmark_main.h"
#include "window_driver.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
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

void ClickToChart(benchmark::State& state)
{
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

} // namespace

BENCHMARK(ClickToChart)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return kondiciogram::RunQtBenchmarks<QApplication>(argc, argv);
}
