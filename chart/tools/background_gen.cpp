// Writes the fixed chart background as an 8-bit indexed BMP; the committed asset is this program's output.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Usage: kondiciogram_background_gen OUTPUT.bmp
//
// Everything is drawn with integer arithmetic on a plain index buffer so the output is the same
// byte for byte on every machine and compiler; the asset is checked against a fresh run.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "chart_geometry.h"
#include "palette.h"

namespace kondiciogram {
namespace {

// Only exact palette colours may be used: the chart is later drawn and compared by index, so a
// colour that would need rounding to the nearest entry is a mistake in the layout, not a shade.
std::uint8_t Index(TColour c)
{
    const int index = ExactPaletteIndex(c);
    if (index < 0)
        throw std::logic_error("colour is not an entry of the 3-3-2 palette");
    return static_cast<std::uint8_t>(index);
}

const std::uint8_t LineInk = Index(LineColour);
const std::uint8_t PaperInk = Index(PaperColour);

// Glyphs of the 8-pixel-pitch chart font, 5 columns wide before emboldening. Rows 0-6 hold capitals,
// digits and ascenders (lower case starts at row 2); row 7 is the descender row of g, p and y.
// A glyph given 6 columns wide is already bold and is not emboldened again (m would fill in).
struct TGlyph {
    std::array<std::string_view, 8> rows;
};

const std::map<char, TGlyph>& Font()
{
    static const std::map<char, TGlyph> font{
        {' ', {{".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."}}},
        {'+', {{".....", "..#..", "..#..", "#####", "..#..", "..#..", ".....", "....."}}},
        {'-', {{".....", ".....", ".....", "#####", ".....", ".....", ".....", "....."}}},
        {':', {{".....", ".....", ".#...", ".#...", ".....", ".#...", ".#...", "....."}}},
        {'0', {{".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", "....."}}},
        {'1', {{"..#..", ".##..", "#.#..", "..#..", "..#..", "..#..", "#####", "....."}}},
        {'2', {{".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####", "....."}}},
        {'3', {{"####.", "....#", "....#", ".###.", "....#", "....#", "####.", "....."}}},
        {'4', {{"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#.", "....."}}},
        {'5', {{"#####", "#....", "####.", "....#", "....#", "#...#", ".###.", "....."}}},
        {'6', {{"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###.", "....."}}},
        {'7', {{"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#...", "....."}}},
        {'8', {{".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###.", "....."}}},
        {'9', {{".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##..", "....."}}},
        {'E', {{"#####", "#....", "#....", "####.", "#....", "#....", "#####", "....."}}},
        {'F', {{"#####", "#....", "#....", "####.", "#....", "#....", "#....", "....."}}},
        {'I', {{"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####", "....."}}},
        {'S', {{".####", "#....", "#....", ".###.", "....#", "....#", "####.", "....."}}},
        {'Z', {{"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####", "....."}}},
        {'a', {{".....", ".....", ".###.", "....#", ".####", "#...#", ".####", "....."}}},
        {'c', {{".....", ".....", ".####", "#....", "#....", "#....", ".####", "....."}}},
        {'d', {{"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####", "....."}}},
        {'e', {{".....", ".....", ".###.", "#...#", "#####", "#....", ".####", "....."}}},
        {'g', {{".....", ".....", ".####", "#...#", "#...#", ".####", "....#", "####."}}},
        {'h', {{"#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#", "....."}}},
        {'i', {{"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", "....."}}},
        {'k', {{"#....", "#....", "#...#", "#..#.", "###..", "#..#.", "#...#", "....."}}},
        {'l', {{".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", "....."}}},
        {'m', {{"......", "......", "#####.", "##.#.#", "##.#.#", "##.#.#", "##.#.#", "......"}}},
        {'n', {{".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#", "....."}}},
        {'o', {{".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###.", "....."}}},
        {'p', {{".....", ".....", "####.", "#...#", "#...#", "####.", "#....", "#...."}}},
        {'r', {{".....", ".....", "#.##.", "##..#", "#....", "#....", "#....", "....."}}},
        {'s', {{".....", ".....", ".####", "#....", ".###.", "....#", "####.", "....."}}},
        {'t', {{".#...", ".#...", "####.", ".#...", ".#...", ".#...", "..##.", "....."}}},
        {'u', {{".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", "....."}}},
        {'v', {{".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#..", "....."}}},
        {'y', {{".....", ".....", "#...#", "#...#", "#...#", ".####", "....#", "####."}}},
        {'z', {{".....", ".....", "#####", "...#.", "..#..", ".#...", "#####", "....."}}},
    };
    return font;
}

constexpr int Pitch = 8;
constexpr int GlyphInkWidth = 6; // 5 columns plus the emboldening shift

class TCanvas {
public:
    TCanvas() : Indexes(static_cast<std::size_t>(ChartWidth) * ChartHeight, PaperInk) { }

    void Set(int x, int y, std::uint8_t colour)
    {
        if (x < 0 || x >= ChartWidth || y < 0 || y >= ChartHeight)
            throw std::logic_error("drawing outside the picture");
        Indexes[static_cast<std::size_t>(y) * ChartWidth + x] = colour;
    }

    // Both end points are drawn: the layout names the first and the last pixel of every stroke.
    void Line(int x0, int y0, int x1, int y1, std::uint8_t colour)
    {
        const int dx = std::abs(x1 - x0);
        const int dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1;
        const int sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            Set(x0, y0, colour);
            if (x0 == x1 && y0 == y1)
                return;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    void HLine(int x0, int x1, int y, std::uint8_t colour) { Line(x0, y, x1, y, colour); }
    void VLine(int x, int y0, int y1, std::uint8_t colour) { Line(x, y0, x, y1, colour); }

    // Text with its character cell's top-left at (x, top); returns the x after the last cell.
    int Text(int x, int top, std::string_view text, std::uint8_t colour)
    {
        for (const char ch : text) {
            const auto it = Font().find(ch);
            if (it == Font().end())
                throw std::logic_error(std::string("no glyph for '") + ch + "'");
            for (int row = 0; row < 8; ++row) {
                const std::string_view bits = it->second.rows[row];
                const bool preBold = bits.size() == GlyphInkWidth;
                for (int col = 0; col < static_cast<int>(bits.size()); ++col) {
                    if (bits[col] != '#')
                        continue;
                    Set(x + col, top + row, colour);
                    if (!preBold)
                        Set(x + col + 1, top + row, colour);
                }
            }
            x += Pitch;
        }
        return x;
    }

    static int InkWidth(std::string_view text)
    {
        return text.empty() ? 0 : static_cast<int>(text.size() - 1) * Pitch + GlyphInkWidth;
    }

    const std::vector<std::uint8_t>& Pixels() const { return Indexes; }

private:
    std::vector<std::uint8_t> Indexes; // palette indexes, row by row from the top
};

void DrawLegends(TCanvas& c)
{
    c.Line(0, 4, 24, 9, Index(CycleColours[0].firstLegend));
    c.Line(0, 14, 24, 14, Index(CycleColours[1].firstLegend));
    c.Line(0, 23, 24, 18, Index(CycleColours[2].firstLegend));

    c.Line(533, 9, 558, 4, Index(CycleColours[0].secondLegend));
    c.Line(533, 14, 558, 14, Index(CycleColours[1].secondLegend));
    c.Line(533, 18, 558, 23, Index(CycleColours[2].secondLegend));
}

// A yin-yang disc in the box x 609-639, y 0-30, decided per pixel in integer units of a quarter pixel
// so that no floating point rounding can move a pixel between machines.
void DrawEmblem(TCanvas& c)
{
    constexpr int cx = 624;
    constexpr int cy = 15;
    constexpr int Scale = 4;
    constexpr int R = 62;    // disc radius, 15.5 px: the disc just fills x 609-639 and y 0-30
    constexpr int Rim = 4;   // 1 px black rim keeps the white half from melting into the page
    constexpr int r = R / 2; // the two half-size circles that shape the S curve
    constexpr int dot = 10;  // the small eyes, 2.5 px
    const auto sq = [](int v) { return v * v; };

    for (int y = 0; y <= 30; ++y) {
        for (int x = 609; x <= 639; ++x) {
            const int dx = (x - cx) * Scale;
            const int dy = (y - cy) * Scale;
            const int d2 = sq(dx) + sq(dy);
            if (d2 > sq(R))
                continue;
            const int top2 = sq(dx) + sq(dy + r);    // centre (0, -R/2)
            const int bottom2 = sq(dx) + sq(dy - r); // centre (0, +R/2)
            bool black;
            if (d2 > sq(R - Rim))
                black = true;
            else if (top2 <= sq(dot))
                black = true;
            else if (bottom2 <= sq(dot))
                black = false;
            else if (top2 <= sq(r))
                black = false;
            else if (bottom2 <= sq(r))
                black = true;
            else
                black = dx > 0;
            if (black)
                c.Set(x, y, LineInk);
        }
    }
}

void DrawHeader(TCanvas& c)
{
    c.HLine(0, 558, 32, LineInk);
    c.HLine(0, 558, 56, LineInk);
    c.Text(0, 43, "Spracovane dna:", Index(TimeColour));
    c.Text(214, 43, "Zhodnost kondiciogramov - celkova zhoda", Index(OverallColour));
}

constexpr int ScaleX0 = 9;      // left edge of the +9 / -9 labels and their arrows
constexpr int ScaleArrowX = 15; // shaft under the middle of the two-character label
// The vertical axis runs one unit past the scale's ends.
constexpr int AxisReach = (ScaleUnits + 1) * UnitStep;

// Arrows have a 2 px shaft and a solid head so they carry the same weight as the bold labels.
// Vertical arrows occupy columns x and x + 1; the head widens by one pixel a side per row.
void DrawVerticalArrow(TCanvas& c, int x, int tipY, int tailY)
{
    const int step = tailY > tipY ? 1 : -1;
    for (int i = 0; i <= 3; ++i)
        c.HLine(x - i, x + 1 + i, tipY + step * i, LineInk);
    c.VLine(x, tipY, tailY, LineInk);
    c.VLine(x + 1, tipY, tailY, LineInk);
}

// Rightward arrow on rows y and y + 1 from tailX to the tip at tipX.
void DrawRightArrow(TCanvas& c, int tailX, int tipX, int y)
{
    for (int i = 0; i <= 3; ++i)
        c.VLine(tipX - i, y - i, y + 1 + i, LineInk);
    c.HLine(tailX, tipX, y, LineInk);
    c.HLine(tailX, tipX, y + 1, LineInk);
}

void DrawPanel(TCanvas& c, int a, std::string_view cycleLabel, std::uint8_t labelColour)
{
    c.HLine(0, ChartWidth - 1, a, LineInk);
    c.VLine(AxisX, a - AxisReach, a + AxisReach, LineInk);
    for (int k = 1; k <= ScaleUnits; ++k) {
        c.HLine(AxisX - 2, AxisX + 2, a - UnitStep * k, LineInk);
        c.HLine(AxisX - 2, AxisX + 2, a + UnitStep * k, LineInk);
    }

    // Scale ends: the label sits at the end of the scale, the arrow points from the axis towards it.
    c.Text(ScaleX0, a - 45, "+9", LineInk);
    DrawVerticalArrow(c, ScaleArrowX, a - 36, a - 24);
    c.Text(ScaleX0, a + 37, "-9", LineInk);
    DrawVerticalArrow(c, ScaleArrowX, a + 35, a + 23);

    for (int day = 1; day <= ChartDays; ++day) {
        const int x = AxisX + DayStep * day;
        const int reach = day % 10 == 0 ? 3 : 2;
        c.VLine(x, a - reach, a + reach, LineInk);
        if (day == 1 || day % 5 == 0) {
            const std::string number = std::to_string(day);
            c.Text(x - TCanvas::InkWidth(number) / 2, a + 8, number, LineInk);
        }
    }

    // "dni" under an arrow that continues the day axis' direction.
    DrawRightArrow(c, 604, 629, a + 6);
    c.Text(617 - TCanvas::InkWidth("dni") / 2, a + 12, "dni", LineInk);

    c.Text(AxisX, a + 54, cycleLabel, labelColour);
}

TCanvas DrawBackground()
{
    TCanvas c;
    DrawLegends(c);
    DrawEmblem(c);
    DrawHeader(c);
    DrawPanel(c, AxisRows[0], "Fyzicky cyklus:", Index(CycleColours[0].cycleLabel));
    DrawPanel(c, AxisRows[1], "Emocionalny cyklus:", Index(CycleColours[1].cycleLabel));
    DrawPanel(c, AxisRows[2], "Intelektualny cyklus:", Index(CycleColours[2].cycleLabel));
    return c;
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

std::vector<std::uint8_t> EncodeBmp(const TCanvas& c)
{
    constexpr std::uint32_t FileHeaderSize = 14;
    constexpr std::uint32_t InfoHeaderSize = 40;
    constexpr std::uint32_t PaletteBytes = 256 * 4;
    constexpr std::uint32_t Stride = ChartWidth; // already a multiple of 4, no row padding
    constexpr std::uint32_t ImageSize = Stride * ChartHeight;
    constexpr std::uint32_t PixelsOffset = FileHeaderSize + InfoHeaderSize + PaletteBytes;
    constexpr std::uint32_t PixelsPerMetre = 3780; // 96 dpi

    std::vector<std::uint8_t> out;
    out.reserve(PixelsOffset + ImageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, PixelsOffset + ImageSize);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, PixelsOffset);

    Put32(out, InfoHeaderSize);
    Put32(out, ChartWidth);
    Put32(out, ChartHeight); // positive: rows stored bottom-up
    Put16(out, 1);           // planes
    Put16(out, 8);           // bits per pixel
    Put32(out, 0);           // BI_RGB
    Put32(out, ImageSize);
    Put32(out, PixelsPerMetre);
    Put32(out, PixelsPerMetre);
    Put32(out, 256); // colours used
    Put32(out, 0);   // all colours important

    for (int i = 0; i < 256; ++i) {
        const TColour e = PaletteEntry(i);
        out.push_back(e.blue);
        out.push_back(e.green);
        out.push_back(e.red);
        out.push_back(0);
    }

    const auto& px = c.Pixels();
    for (int y = ChartHeight - 1; y >= 0; --y)
        out.insert(out.end(), px.begin() + static_cast<std::ptrdiff_t>(y) * ChartWidth,
                   px.begin() + static_cast<std::ptrdiff_t>(y + 1) * ChartWidth);
    return out;
}

} // namespace
} // namespace kondiciogram

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "kondiciogram_background_gen") << " OUTPUT.bmp\n";
        return 2;
    }
    try {
        const std::vector<std::uint8_t> bmp = kondiciogram::EncodeBmp(kondiciogram::DrawBackground());
        std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
        file.close();
        if (!file) {
            std::cerr << "cannot write " << argv[1] << '\n';
            std::remove(argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "background not written: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
