// The embedded chart font: its identity, metrics and the Slovak letters it must draw itself.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QtTest>

#include "chart_canvas.h"
#include "chart_font.h"
#include "table_row.h"

using namespace kondiciogram;

namespace {

constexpr int Advance = 7; // Courier New's 0.6 em at 12 px, fully hinted

// Black ink of one text drawn alone at the top-left corner of a white picture.
QImage Ink(const QString& text)
{
    TChartCanvas canvas;
    canvas.SetFont(ChartFont());
    canvas.SetFontColour(Qt::black);
    canvas.TextOut(0, 0, text);
    return canvas.ToIndexed8().copy(0, 0, 40, 20);
}

int TopInkRow(const QImage& ink)
{
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            if (ink.pixel(x, y) == qRgb(0, 0, 0))
                return y;
    return -1;
}

} // namespace

class ChartFontTest : public QObject {
    Q_OBJECT

private slots:
    void describesTheEmbeddedFont()
    {
        const QFont font = ChartFont();
        QCOMPARE(font.family(), QStringLiteral("Liberation Mono"));
        QVERIFY(font.bold());
        QCOMPARE(font.pixelSize(), 12);
        QVERIFY(font.styleStrategy() & QFont::NoAntialias);
        QCOMPARE(font.hintingPreference(), QFont::PreferFullHinting);

        // What the font database really resolved, not just what was asked for.
        const QFontInfo info(font);
        QCOMPARE(info.family(), QStringLiteral("Liberation Mono"));
        QVERIFY(info.bold());
        QVERIFY(info.fixedPitch());
        QCOMPARE(info.pixelSize(), 12);
        QVERIFY(QFontDatabase::applicationFontFamilies(0).contains(QStringLiteral("Liberation Mono")));
    }

    void metrics_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        test::AddRow("one letter", QStringLiteral("M"), Advance);
        test::AddRow("second name of the worked example", QStringLiteral("Eva Novakova (Kovacova)"), 161);
        test::AddRow("birth line", QStringLiteral("nar. 3.11.1972"), 14 * Advance);
        test::AddRow("all Slovak letters", QStringLiteral("áäčďéíĺľňóôŕšťúýžÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ"), 34 * Advance);
    }

    void metrics()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        const QFontMetrics metrics(ChartFont());
        QCOMPARE(metrics.horizontalAdvance(text), width);
        QCOMPARE(metrics.height(), 14);
    }

    void slovakLetters_data()
    {
        QTest::addColumn<QString>("accented");
        QTest::addColumn<QString>("base");
        const QString accented = QStringLiteral("áäčďéíĺľňóôŕšťúýžÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ");
        const QString base = QStringLiteral("aacdeillnoorstuyzAACDEILLNOORSTUYZ");
        for (qsizetype i = 0; i < accented.size(); ++i)
            QTest::newRow(accented.mid(i, 1).toUtf8().constData()) << accented.mid(i, 1) << base.mid(i, 1);
    }

    void slovakLetters()
    {
        QFETCH(QString, accented);
        QFETCH(QString, base);
        const QFont font = ChartFont();
        // A glyph of its own, not one borrowed from a fallback font.
        QVERIFY(QRawFont::fromFont(font).supportsCharacter(accented.at(0)));
        QCOMPARE(QFontMetrics(font).horizontalAdvance(accented), Advance);

        const QImage withAccent = Ink(accented);
        const QImage plain = Ink(base);
        QVERIFY(withAccent != plain);
        // The accent's own pixels reach above the top of a lower-case x.
        const int xHeightRow = TopInkRow(Ink(QStringLiteral("x")));
        QVERIFY(xHeightRow > 0);
        bool accentAboveXHeight = false;
        for (int y = 0; y < xHeightRow; ++y)
            for (int x = 0; x < Advance + 1; ++x)
                if (withAccent.pixel(x, y) == qRgb(0, 0, 0) && plain.pixel(x, y) != qRgb(0, 0, 0))
                    accentAboveXHeight = true;
        QVERIFY(accentAboveXHeight);
    }
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ChartFontTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "chart_font_test.moc"
