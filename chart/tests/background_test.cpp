// Checks the committed background BMP byte by byte: its header, palette and the layout every chart relies on.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRgb>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <array>
#include <vector>

#include "background.h"
#include "table_row.h"

using kondiciogram::test::AddRow;

namespace kondiciogram {
namespace {

constexpr int Width = 640;
constexpr int Height = 480;
// File header, info header and 256 palette entries of four bytes: the pixels start at byte 1078.
constexpr int PixelOffset = 14 + 40 + 256 * 4;

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Navy = qRgb(0, 0, 128);
constexpr QRgb Green = qRgb(0, 128, 0);
constexpr QRgb Maroon = qRgb(128, 0, 0);
constexpr QRgb LegendBlue = qRgb(64, 64, 255);
constexpr QRgb Lime = qRgb(0, 255, 0);
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Purple = qRgb(128, 0, 128);
constexpr QRgb DarkRed = qRgb(160, 0, 0);

// The zero rows of the three panels, 129 rows apart. The panel tests measure their positions from
// these.
constexpr std::array<int, 3> TestAxisRows{125, 254, 383};

// The expected palette, written out here so that the file is compared with a rule of the test's
// own. Entry 75 has red level 2, green level 2 and blue level 3, which gives (64, 64, 255).
QRgb RuleColour(int index)
{
    static constexpr std::array<int, 8> rg{0, 32, 64, 96, 128, 160, 192, 255};
    static constexpr std::array<int, 4> b{0, 64, 128, 255};
    return qRgb(rg[(index >> 5) & 7], rg[(index >> 2) & 7], b[index & 3]);
}

// Starts inside out, so the first pixel taken in by min and max sets all four edges. A right edge
// still at -1 means that no pixel was found.
struct TBox {
    int left = Width, top = Height, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

} // namespace

// Qt Test runs initTestCase first, which loads the file, and then each slot, once per row where a
// slot of the same name with _data supplies rows. The helpers decode the raw bytes by hand, so
// that the layout is checked without relying on an image reader; the last two slots then compare
// Qt's reading and the embedded copy with the file.
class BackgroundTest : public QObject {
    Q_OBJECT

private:
    // The whole file, filled by initTestCase and just read after that.
    QByteArray Bytes;

    quint32 U32(int offset) const
    {
        // BMP numbers are little-endian, so the loop starts at the highest byte. Bytes 80 02 00 00
        // give 0x280, which is 640. The cast to quint8 keeps bytes above 127 from being
        // sign-extended.
        quint32 v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<quint8>(Bytes[offset + i]);
        return v;
    }
    quint32 U16(int offset) const
    {
        return static_cast<quint8>(Bytes[offset]) | (static_cast<quint8>(Bytes[offset + 1]) << 8);
    }
    QRgb PaletteAt(int index) const
    {
        // The palette follows the 14 + 40 bytes of headers. Each entry is stored as blue, green,
        // red and a reserved byte, hence the reversed offsets.
        const int p = 54 + index * 4;
        return qRgb(static_cast<quint8>(Bytes[p + 2]), static_cast<quint8>(Bytes[p + 1]),
                    static_cast<quint8>(Bytes[p]));
    }
    // Rows are stored bottom-up: picture row y is file row 479 - y.
    int IndexAt(int x, int y) const { return static_cast<quint8>(Bytes[PixelOffset + (Height - 1 - y) * Width + x]); }
    // Goes through the file's own palette, so the layout tests compare colours as seen, not entry
    // numbers.
    QRgb At(int x, int y) const { return PaletteAt(IndexAt(x, y)); }

    // Bounding box of the non-white pixels in a region (inclusive bounds).
    TBox InkBox(int x0, int y0, int x1, int y1) const
    {
        TBox box;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (At(x, y) != White) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
        return box;
    }
    // Both end columns count. Each comparison adds 0 or 1.
    int InkInRow(int x0, int x1, int y) const
    {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            n += At(x, y) != White;
        return n;
    }
    // The first pixel of the region that is not `colour`, for a readable failure message.
    QString FirstOther(int x0, int y0, int x1, int y1, QRgb colour) const
    {
        // An empty string means that the whole region has the colour, so callers compare with
        // QString() and a failure prints the offending pixel. The mask drops the alpha byte,
        // leaving six hex digits: navy reads #000080.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (At(x, y) != colour)
                    return QStringLiteral("(%1, %2) is #%3").arg(x).arg(y).arg(At(x, y) & 0xFFFFFF, 6, 16, QChar('0'));
        return {};
    }
    // Every non-white pixel of the region has `colour`.
    QString FirstInkNot(int x0, int y0, int x1, int y1, QRgb colour) const
    {
        // A region with no ink passes too, so a caller that needs something drawn there has to
        // check for that separately.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (At(x, y) != White && At(x, y) != colour)
                    return QStringLiteral("(%1, %2) is #%3").arg(x).arg(y).arg(At(x, y) & 0xFFFFFF, 6, 16, QChar('0'));
        return {};
    }

    static void AddPanelRows()
    {
        // Shared by the _data slots of the panel tests, each of which then runs once for every
        // panel with its zero row as `axis`.
        QTest::addColumn<int>("axis");
        QTest::newRow("physical panel") << TestAxisRows[0];
        QTest::newRow("emotional panel") << TestAxisRows[1];
        QTest::newRow("intellectual panel") << TestAxisRows[2];
    }

private slots:
    void initTestCase()
    {
        QFile file(QStringLiteral(KONDICIOGRAM_BACKGROUND_BMP));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
        Bytes = file.readAll();
        // 1078 + 307200 = 308278 bytes. The exact size matters to the other tests, which index
        // Bytes at fixed offsets; when initTestCase fails, Qt Test doesn't run them. Rows need no
        // padding, since 640 is a multiple of the four bytes to which BMP rows are aligned.
        QCOMPARE(Bytes.size(), PixelOffset + Width * Height);
    }

    void header_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("width");
        QTest::addColumn<quint32>("expected");
        // Read as a little-endian number, 'B' is the low byte: 0x4D42.
        QTest::newRow("signature BM") << 0 << 2 << quint32('B' | ('M' << 8));
        QTest::newRow("file size") << 2 << 4 << quint32(PixelOffset + Width * Height);
        // Two 16-bit fields, read together as one.
        QTest::newRow("reserved") << 6 << 4 << quint32(0);
        QTest::newRow("pixel data offset") << 10 << 4 << quint32(PixelOffset);
        QTest::newRow("40-byte info header") << 14 << 4 << quint32(40);
        QTest::newRow("width") << 18 << 4 << quint32(Width);
        // IndexAt depends on this: a negative height would mean rows stored from the top down.
        QTest::newRow("positive height, bottom-up") << 22 << 4 << quint32(Height);
        QTest::newRow("one plane") << 26 << 2 << quint32(1);
        QTest::newRow("8 bits per pixel") << 28 << 2 << quint32(8);
        QTest::newRow("no compression") << 30 << 4 << quint32(0);
        QTest::newRow("image size") << 34 << 4 << quint32(Width * Height);
        QTest::newRow("256 palette entries") << 46 << 4 << quint32(256);
    }
    void header()
    {
        QFETCH(int, offset);
        QFETCH(int, width);
        QFETCH(quint32, expected);
        // A width of 2 reads two bytes; the other rows of the table all give 4.
        QCOMPARE(width == 2 ? U16(offset) : U32(offset), expected);
    }

    void paletteFollowsTheColourCube()
    {
        for (int i = 0; i < 256; ++i) {
            QVERIFY2(PaletteAt(i) == RuleColour(i), qPrintable(QStringLiteral("entry %1").arg(i)));
            QVERIFY2(Bytes[54 + i * 4 + 3] == 0, qPrintable(QStringLiteral("entry %1 reserved byte").arg(i)));
        }
    }

    void layoutColoursAreExactEntries_data()
    {
        // The indices follow from the cube's levels: purple is red level 4 and blue level 2, so 4
        // * 32 + 2 = 130, and dark red is 5 * 32 = 160.
        QTest::addColumn<int>("index");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("black") << 0 << Black;
        QTest::newRow("white") << 255 << White;
        QTest::newRow("navy") << 2 << Navy;
        QTest::newRow("green") << 16 << Green;
        QTest::newRow("maroon") << 128 << Maroon;
        QTest::newRow("blue (64,64,255)") << 75 << LegendBlue;
        QTest::newRow("lime") << 28 << Lime;
        QTest::newRow("red") << 224 << Red;
        QTest::newRow("purple") << 130 << Purple;
        QTest::newRow("dark red (160,0,0)") << 160 << DarkRed;
        QTest::newRow("clBlue for the chart") << 3 << qRgb(0, 0, 255);
    }
    void layoutColoursAreExactEntries()
    {
        QFETCH(int, index);
        QFETCH(QRgb, colour);
        QCOMPARE(PaletteAt(index), colour);
    }

    void onlyLayoutColoursAreUsed()
    {
        // The entries of the table above except 3, clBlue: that one has to be in the palette for
        // the curves, but the background itself must not use it.
        const QSet<int> allowed{0, 255, 2, 16, 128, 75, 28, 224, 130, 160};
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                QVERIFY2(allowed.contains(IndexAt(x, y)),
                         qPrintable(QStringLiteral("(%1, %2) uses entry %3").arg(x).arg(y).arg(IndexAt(x, y))));
    }

    void legendEndPoints_data()
    {
        // The left legend's outer strokes close in on the middle one towards the right; the right
        // legend's spread away from it. Both middle strokes stay on row 14.
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("left top stroke start") << 0 << 4 << Navy;
        QTest::newRow("left top stroke end") << 24 << 9 << Navy;
        QTest::newRow("left middle stroke start") << 0 << 14 << Green;
        QTest::newRow("left middle stroke end") << 24 << 14 << Green;
        QTest::newRow("left bottom stroke start") << 0 << 23 << Maroon;
        QTest::newRow("left bottom stroke end") << 24 << 18 << Maroon;
        QTest::newRow("right top stroke start") << 533 << 9 << LegendBlue;
        QTest::newRow("right top stroke end") << 558 << 4 << LegendBlue;
        QTest::newRow("right middle stroke start") << 533 << 14 << Lime;
        QTest::newRow("right middle stroke end") << 558 << 14 << Lime;
        QTest::newRow("right bottom stroke start") << 533 << 18 << Red;
        QTest::newRow("right bottom stroke end") << 558 << 23 << Red;
    }
    void legendEndPoints()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QRgb, colour);
        QCOMPARE(At(x, y), colour);
    }

    // Each stroke is unbroken: every column of a legend holds exactly one pixel of each of its colours.
    void legendStrokesAreContinuous_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QRgb>("top");
        QTest::addColumn<QRgb>("middle");
        QTest::addColumn<QRgb>("bottom");
        QTest::newRow("left legend") << 0 << 24 << Navy << Green << Maroon;
        QTest::newRow("right legend") << 533 << 558 << LegendBlue << Lime << Red;
    }
    void legendStrokesAreContinuous()
    {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QRgb, top);
        QFETCH(QRgb, middle);
        QFETCH(QRgb, bottom);
        for (int x = left; x <= right; ++x) {
            int row[3] = {-1, -1, -1};
            int count[3] = {0, 0, 0};
            // Rows 0 to 31 are the whole band above the upper rule, so a stray pixel anywhere in
            // the legend's columns is found.
            for (int y = 0; y <= 31; ++y) {
                const QRgb c = At(x, y);
                // Sorts the pixel to stroke 0, 1 or 2 by its colour; -1 is anything else, which
                // must then be white.
                const int stroke = c == top ? 0 : c == middle ? 1 : c == bottom ? 2 : -1;
                if (stroke >= 0) {
                    ++count[stroke];
                    row[stroke] = y;
                } else {
                    QVERIFY2(c == White, qPrintable(QStringLiteral("stray pixel at (%1, %2)").arg(x).arg(y)));
                }
            }
            // A count of 0 would be a gap, 2 or more a stroke that is too thick or a second mark
            // in its colour.
            for (int s = 0; s < 3; ++s)
                QVERIFY2(count[s] == 1, qPrintable(QStringLiteral("column %1 stroke %2").arg(x).arg(s)));
            // With one pixel per stroke, comparing the rows in each column shows that the strokes
            // keep their order and never cross.
            QVERIFY(row[0] < row[1] && row[1] < row[2]);
        }
    }

    void headerBandIsClearOutsideItsElements()
    {
        // From the gap between the two legends on: next the gap between the right legend and the
        // emblem, the row under the emblem, and the rows from below the lower rule to just above
        // the first panel's vertical axis, 57 to 74.
        QCOMPARE(FirstOther(25, 0, 532, 31, White), QString());
        QCOMPARE(FirstOther(559, 0, 608, 31, White), QString());
        QCOMPARE(FirstOther(559, 31, 639, 31, White), QString());
        QCOMPARE(FirstOther(0, 57, 639, TestAxisRows[0] - 51, White), QString());
    }

    void rules_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("upper rule") << 32;
        QTest::newRow("lower rule") << 56;
    }
    void rules()
    {
        QFETCH(int, row);
        // The rules stop at x 558, the right legend's last column, and the rest of the row stays
        // white.
        QCOMPARE(FirstOther(0, row, 558, row, Black), QString());
        QCOMPARE(FirstOther(559, row, 639, row, White), QString());
    }

    void emblem()
    {
        // The limits below are wide on purpose: of the box's 961 pixels, 289 to 671 may be black.
        // A full disc of this size has about 755 and half of one about 377, so a solid disc fails
        // as well.
        int black = 0;
        for (int y = 0; y <= 30; ++y)
            for (int x = 609; x <= 639; ++x) {
                QVERIFY(At(x, y) == Black || At(x, y) == White);
                black += At(x, y) == Black;
            }
        // Half a disc of ~31 px plus its rim; an empty or solid box would fall far outside.
        QVERIFY2(black > 31 * 31 * 3 / 10 && black < 31 * 31 * 7 / 10, qPrintable(QString::number(black)));
        // A disc touching all four sides of its box, with the box's corners left white.
        QCOMPARE(At(609, 15), Black);
        QCOMPARE(At(639, 15), Black);
        QCOMPARE(At(624, 0), Black);
        QCOMPARE(At(624, 30), Black);
        QCOMPARE(At(609, 0), White);
        QCOMPARE(At(639, 0), White);
        QCOMPARE(At(609, 30), White);
        QCOMPARE(At(639, 30), White);
    }

    void texts_data()
    {
        QTest::addColumn<int>("regionLeft");
        QTest::addColumn<int>("regionTop");
        QTest::addColumn<int>("regionRight");
        QTest::addColumn<int>("regionBottom");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("length");
        QTest::addColumn<QRgb>("colour");
        // Each row gives the region to search, then the expected left edge, top and bottom rows,
        // number of characters and colour of the ink.
        test::AddRow("Spracovane dna:", 0, 33, 207, 55, 0, 43, 50, 15, Maroon);
        test::AddRow("title", 208, 33, 558, 55, 214, 43, 50, 39, Purple);
        // The labels' rows are given relative to each panel's axis: the ink takes up rows 54 to 61
        // below it.
        const int a[3] = {TestAxisRows[0], TestAxisRows[1], TestAxisRows[2]};
        test::AddRow("Fyzicky cyklus:", 0, a[0] + 51, 639, a[0] + 70, 31, a[0] + 54, a[0] + 61, 15, Navy);
        test::AddRow("Emocionalny cyklus:", 0, a[1] + 51, 639, a[1] + 70, 31, a[1] + 54, a[1] + 61, 19, Green);
        test::AddRow("Intelektualny cyklus:", 0, a[2] + 51, 639, a[2] + 66, 31, a[2] + 54, a[2] + 61, 21, DarkRed);
    }
    // A text's ink starts at its x, fills exactly its glyph rows, spans its characters at 8 px pitch
    // and is all in its colour.
    void texts()
    {
        QFETCH(int, regionLeft);
        QFETCH(int, regionTop);
        QFETCH(int, regionRight);
        QFETCH(int, regionBottom);
        QFETCH(int, x);
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(int, length);
        QFETCH(QRgb, colour);
        const TBox box = InkBox(regionLeft, regionTop, regionRight, regionBottom);
        // Checked first, because the edges of an empty box are just its starting values and would
        // give misleading failures.
        QVERIFY(!box.empty());
        QCOMPARE(box.left, x);
        QCOMPARE(box.top, top);
        QCOMPARE(box.bottom, bottom);
        // The right edge must fall inside the last character's cell but past its first column. For
        // 15 characters from x 0 that is 113 to 119.
        QVERIFY2(box.right > x + 8 * (length - 1) && box.right < x + 8 * length,
                 qPrintable(QString::number(box.right)));
        QCOMPARE(FirstInkNot(regionLeft, regionTop, regionRight, regionBottom, colour), QString());
    }

    void panelAxes_data() { AddPanelRows(); }
    void panelAxes()
    {
        QFETCH(int, axis);
        const int a = axis;
        // The horizontal axis crosses the full width; the vertical one covers 101 rows at x 31.
        // The two pixels just beyond its ends must be white, so a longer line fails too.
        QCOMPARE(FirstOther(0, a, 639, a, Black), QString());
        QCOMPARE(FirstOther(31, a - 50, 31, a + 50, Black), QString());
        QCOMPARE(At(31, a - 51), White);
        QCOMPARE(At(31, a + 51), White);
    }

    void verticalTicks_data() { AddPanelRows(); }
    void verticalTicks()
    {
        QFETCH(int, axis);
        int ticks = 0;
        for (int y = axis - 50; y <= axis + 50; ++y) {
            // The horizontal axis makes this row black right across, so the tick rule can't hold
            // here.
            if (y == axis)
                continue;
            const int d = y - axis;
            // One unit is 5 rows and the scale has 9 units each way, so ticks lie at 5, 10, ... 45
            // rows from the axis. The axis's own ends, at 50, carry none.
            const bool tick = d % 5 == 0 && d >= -45 && d <= 45;
            ticks += tick;
            const QRgb expected = tick ? Black : White;
            for (int x : {29, 30, 32, 33})
                QVERIFY2(At(x, y) == expected, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            // With the check above, this fixes the length: a tick covers x 29 to 33 and stops
            // there.
            QVERIFY2(At(28, y) == White && At(34, y) == White, qPrintable(QStringLiteral("row %1").arg(y)));
        }
        // Nine above the axis and nine below. The count guards the loop itself against a rule that
        // expects too few.
        QCOMPARE(ticks, 18);
    }

    void dayTicks_data() { AddPanelRows(); }
    void dayTicks()
    {
        QFETCH(int, axis);
        for (int x = 32; x <= 600; ++x) {
            // Integer division, so `day` is right at a tick's own column and the remainder test
            // below leaves out the columns between. Day 10 is at x 181.
            const int day = (x - 31) / 15;
            const bool isTick = (x - 31) % 15 == 0 && day >= 1 && day <= 35;
            // Every tenth day reaches 3 rows from the axis, the other days 2.
            const int reach = !isTick ? 0 : day % 10 == 0 ? 3 : 2;
            // Four rows each way go one past the longest day tick, so its end is checked too, and
            // stay clear of the vertical axis's ticks, the nearest of which are 5 rows away.
            for (int d = -4; d <= 4; ++d) {
                if (d == 0)
                    continue;
                const QRgb expected = std::abs(d) <= reach ? Black : White;
                QVERIFY2(At(x, axis + d) == expected, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(axis + d)));
            }
        }
        // A fixed column, 31 + 35 * 15, checked apart from the formula in the loop.
        QCOMPARE(At(556, axis - 2), Black); // day 35
    }

    // The numbers 1, 5, ..., 35 sit centred under their ticks on their glyph rows and nothing else does.
    void dayNumbers_data() { AddPanelRows(); }
    void dayNumbers()
    {
        QFETCH(int, axis);
        const int top = axis + 8;
        const int bottom = axis + 14;
        // From x 34 on: the vertical-axis ticks end at x 33.
        QCOMPARE(InkInRow(34, 600, top - 1), 0);
        // With the row above the digits also empty, this confines the numbers to rows 8 to 14
        // below the axis.
        QCOMPARE(InkInRow(34, 600, bottom + 1), 0);
        QVERIFY(InkInRow(34, 600, top) > 0);
        QVERIFY(InkInRow(34, 600, bottom) > 0);
        QCOMPARE(FirstInkNot(34, top, 600, bottom, Black), QString());

        std::vector<std::pair<int, int>> clusters; // first and last inked column
        // Any value above 4 will do: the first inked column must open a cluster, since
        // clusters.back() needs one to exist.
        int blankRun = 1000;
        for (int x = 34; x <= 600; ++x) {
            bool ink = false;
            for (int y = top; y <= bottom; ++y)
                ink = ink || At(x, y) != White;
            if (!ink) {
                ++blankRun;
                continue;
            }
            // More than 4 blank columns separate two numbers; a narrower gap is taken as the space
            // between the digits of one number and stays within its cluster.
            if (blankRun > 4)
                clusters.push_back({x, x});
            clusters.back().second = x;
            blankRun = 0;
        }
        const std::vector<int> days{1, 5, 10, 15, 20, 25, 30, 35};
        QCOMPARE(clusters.size(), days.size());
        for (std::size_t i = 0; i < days.size(); ++i) {
            const int tick = 31 + 15 * days[i];
            // Twice the centre keeps the sum whole when a number has an even width. Day 5 has its
            // tick at x 106, so columns 104 to 108 add up to exactly 212. The tolerance of 2
            // allows the centre to be one pixel off.
            const int twiceCentre = clusters[i].first + clusters[i].second;
            QVERIFY2(
                std::abs(twiceCentre - 2 * tick) <= 2,
                qPrintable(
                    QStringLiteral("day %1 spans %2-%3").arg(days[i]).arg(clusters[i].first).arg(clusters[i].second)));
            // A number may be as wide as its character cells, 8 pixels a digit, so a mark beside
            // it that had merged into the cluster would show up here.
            const int digits = days[i] < 10 ? 1 : 2;
            QVERIFY(clusters[i].second - clusters[i].first + 1 <= 8 * digits);
        }
    }

    // "+9" above an arrow pointing up to it, "-9" below an arrow pointing down to it.
    void scaleLabels_data() { AddPanelRows(); }
    void scaleLabels()
    {
        QFETCH(int, axis);
        const int a = axis;
        // Column 28 is the last before the vertical axis's ticks, and the rows leave out the axis,
        // so the box holds just the label and its arrow.
        const TBox up = InkBox(0, a - 50, 28, a - 1);
        QVERIFY(up.left >= 9 && up.right <= 23);
        QCOMPARE(up.top, a - 45);
        QCOMPARE(up.bottom, a - 24);
        QVERIFY(InkInRow(0, 28, a - 39) > 0);
        QCOMPARE(InkInRow(0, 28, a - 38), 0); // the label ends at a - 39, the arrow starts below it
        const TBox down = InkBox(0, a + 1, 28, a + 50);
        QVERIFY(down.left >= 9 && down.right <= 23);
        QCOMPARE(down.top, a + 23);
        QCOMPARE(down.bottom, a + 43);
        QVERIFY(InkInRow(0, 28, a + 37) > 0);
        // The blank row between the arrow and the label below it, which begins at a + 37.
        QCOMPARE(InkInRow(0, 28, a + 36), 0);
        QCOMPARE(FirstInkNot(0, a - 50, 28, a + 50, Black), QString());

        // An arrow's head is its widest part and lies at the end next to the label.
        const auto widestRow = [&](int from, int to) {
            // The comparison is strict, so of equally wide rows the topmost wins.
            int best = from;
            for (int y = from; y <= to; ++y)
                if (InkInRow(0, 28, y) > InkInRow(0, 28, best))
                    best = y;
            return best;
        };
        // The arrow pointing up must be widest in its upper part, above a - 30, and the one
        // pointing down in its lower part, below a + 29.
        QVERIFY(widestRow(a - 37, a - 24) < a - 30);
        QVERIFY(widestRow(a + 23, a + 36) > a + 29);
    }

    void dayArrow_data() { AddPanelRows(); }
    void dayArrow()
    {
        QFETCH(int, axis);
        // Starts at x 601, right of the area searched for day numbers, and below the axis, whose
        // black row would otherwise be taken into the box.
        const TBox box = InkBox(601, axis + 1, 639, axis + 30);
        QCOMPARE(box.left, 604);
        QCOMPARE(box.right, 629);
        QCOMPARE(box.top, axis + 3);
        QCOMPARE(box.bottom, axis + 18);
        QCOMPARE(FirstInkNot(601, axis + 1, 639, axis + 30, Black), QString());
        // The shaft runs the arrow's full width somewhere in its upper half, "dni" is below it.
        bool shaft = false;
        // The box is 26 columns wide; 24 are enough, so that a shaft one pixel short at each end
        // still counts.
        for (int y = axis + 3; y <= axis + 10; ++y)
            shaft = shaft || InkInRow(604, 629, y) >= 24;
        QVERIFY(shaft);
        QVERIFY(InkInRow(604, 629, axis + 18) > 0);
        // The bottom row belongs to the text, which must end before the arrow's right edge.
        QCOMPARE(At(629, axis + 18), White);
    }

    // The areas the curves are later drawn on are empty.
    void plotAreasAreWhite_data() { AddPanelRows(); }
    void plotAreasAreWhite()
    {
        QFETCH(int, axis);
        // The curves swing at most 45 rows from the axis, within the 50 checked. x 34 is past the
        // vertical axis's ticks, and the fourth row above the axis is past the longest day tick.
        QCOMPARE(FirstOther(34, axis - 50, 639, axis - 4, White), QString());
        // Starts right below the day numbers and stops at x 600, as the arrow and its text reach
        // down to axis + 18 on the right. The full width is checked from axis + 19 on. Both end at
        // axis + 53, one row above the ink of the cycle's label.
        QCOMPARE(FirstOther(34, axis + 15, 600, axis + 53, White), QString());
        QCOMPARE(FirstOther(34, axis + 19, 639, axis + 53, White), QString());
    }

    // The last panel's label ends at row 444, so everything in these rows would be stray.
    void whiteBelowRow450() { QCOMPARE(FirstOther(0, 451, 639, 479, White), QString()); }

    // The chart library loads this file through Qt: it must come out as the same indexed picture.
    // The PNG beside the test is for looking at the background.
    void readsAsIndexedImageInQt()
    {
        const QImage image(QStringLiteral(KONDICIOGRAM_BACKGROUND_BMP));
        QCOMPARE(image.size(), QSize(Width, Height));
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(image.colorCount(), 256);
        // Qt gives palette entries with an opaque alpha byte, and RuleColour has the same one from
        // qRgb.
        for (int i = 0; i < 256; ++i)
            QCOMPARE(image.color(i), RuleColour(i) | 0xFF000000u);
        // pixelIndex counts rows from the top, as IndexAt does after its flip, so a picture read
        // upside down would differ here.
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (image.pixelIndex(x, y) != IndexAt(x, y))
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) differs").arg(x).arg(y)));
        // Reached when every comparison above has passed, since a failed check leaves the
        // function.
        QVERIFY(image.save(QStringLiteral(KONDICIOGRAM_BACKGROUND_PNG), "PNG"));
    }

    // The program reads the embedded copy with the BMP reader alone, on a thread of its own while its window is
    // set up: the same pixels and palette, and the same picture for every later caller.
    void embeddedCopyReadOnItsThreadIsTheFile()
    {
        // Starts the loading before the first request, the order that the program uses, so the
        // call below may come while the reading is still going on.
        StartLoadingBackground();
        const QImage& image = Background();
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(image, QImage(QStringLiteral(KONDICIOGRAM_BACKGROUND_BMP)));
        // Compares addresses: a later call must hand out the same object, not an equal copy.
        QCOMPARE(&Background(), &image);
    }
};

} // namespace kondiciogram

// Runs with a QCoreApplication, so the test needs no display; reading and saving a QImage works
// without one.
QTEST_GUILESS_MAIN(kondiciogram::BackgroundTest)
#include "background_test.moc"
