// The window's chart on screens of several densities: the chart drawn at each screen's device pixel ratio, in the
// places of the 640 x 480 chart, drawn again when the window moves to a screen of another ratio.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <memory>

#include "chart_painter.h"
#include "dense_chart.h"
#include "form1.h"
#include "table_row.h"
#include "window_driver.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

namespace {

// The screens of the offscreen platform, side by side, one for each ratio of the table.
constexpr qreal Ratios[] = {1, 1.25, 1.5, 2, 3};

QString ScreenName(qreal ratio)
{
    return QString::number(ratio);
}

QByteArray ScreensConfiguration()
{
    QJsonArray screens;
    int x = 0;
    for (const qreal ratio : Ratios) {
        screens.append(QJsonObject{
            {"name", ScreenName(ratio)}, {"x", x}, {"y", 0}, {"width", 1600}, {"height", 1200}, {"dpr", ratio}});
        x += 1600;
    }
    return QJsonDocument(QJsonObject{{"screens", screens}}).toJson();
}

// QT_SCALE_FACTOR multiplies every screen's own ratio.
qreal ScaleFactor()
{
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? factor : 1;
}

} // namespace

class ChartViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        form = OpenWindow();
        QVERIFY(form);
        Calculate(WorkedExample);
        QTRY_COMPARE(FocusedName(), QStringLiteral("Novy"));
    }

    void cleanupTestCase() { form.reset(); }

    void chartAtTheScreensRatio_data()
    {
        QTest::addColumn<qreal>("ratio");
        // Each row moves the window on from the screen of the row before.
        AddRow("200 %", qreal(2));
        AddRow("125 %", qreal(1.25));
        AddRow("300 %", qreal(3));
        AddRow("100 %", qreal(1));
        AddRow("150 %", qreal(1.5));
    }

    void chartAtTheScreensRatio()
    {
        QFETCH(qreal, ratio);
        QScreen* screen = nullptr;
        for (QScreen* candidate : QGuiApplication::screens())
            if (candidate->name() == ScreenName(ratio))
                screen = candidate;
        QVERIFY(screen);
        form->windowHandle()->setScreen(screen);
        form->move(screen->geometry().topLeft() + QPoint(235, 99));
        QWidget* image = Control(*form, "Image");
        const qreal expected = ratio * ScaleFactor();
        QTRY_COMPARE(image->devicePixelRatioF(), expected);

        const QImage shown = image->grab().toImage();
        QCOMPARE(shown.devicePixelRatio(), expected);
        const TResultChart chart = form->ResultChart();
        QVERIFY2(shown.convertToFormat(QImage::Format_RGB32)
                     == ChartAtRatio(chart, expected).convertToFormat(QImage::Format_RGB32).copy(shown.rect()),
                 "the chart on screen is not the chart drawn at the screen's ratio");
        // Whatever the ratio, the picture saved and described is the 640 x 480 one.
        QCOMPARE(form->ChartImageCanvas().Pixels(), ChartOfFields(AsFieldTexts(WorkedExample), FixedClock()));
        if (expected > 1) {
            const QImage exact = ChartAtRatio(chart, 1);
            const QString misplaced =
                CompareWithChart(TChartCoverage(shown, QRectF(QPointF(), QSizeF(640, 480) * expected)), exact, &chart);
            QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
            const QString drifted = CompareTextsAndCurves(shown, expected, exact, chart);
            QVERIFY2(drifted.isEmpty(), qPrintable(drifted));
        }
    }

private:
    std::unique_ptr<TForm1> form;
};

int main(int argc, char* argv[])
{
    QTemporaryDir dir;
    QFile configuration(dir.filePath(QStringLiteral("screens.json")));
    if (!dir.isValid() || !configuration.open(QIODevice::WriteOnly) || configuration.write(ScreensConfiguration()) < 0)
        qFatal("cannot write the offscreen platform's screens");
    configuration.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuration.fileName()));
    QApplication application(argc, argv);
    ChartViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "chart_view_test.moc"
