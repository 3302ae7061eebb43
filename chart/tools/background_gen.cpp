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
    std::array<std::string_view, LabelRows> rows;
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

static_assert(LabelInkWidth == 6, "5 columns plus the emboldening shift");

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
            for (int row = 0; row < LabelRows; ++row) {
                const std::string_view bits = it->second.rows[row];
                const bool preBold = bits.size() == LabelInkWidth;
                for (int col = 0; col < static_cast<int>(bits.size()); ++col) {
                    if (bits[col] != '#')
                        continue;
                    Set(x + col, top + row, colour);
                    if (!preBold)
                        Set(x + col + 1, top + row, colour);
                }
            }
            x += LabelPitch;
        }
        return x;
    }

    const std::vector<std::uint8_t>& Pixels() const { return Indexes; }

private:
    std::vector<std::uint8_t> Indexes; // palette indexes, row by row from the top
};

// An arrow's head widens by one pixel a side per row from the tip; its shaft is two pixels wide, the named line and
// the one right of it (a vertical arrow) or below it (a horizontal one).
void DrawArrow(TCanvas& c, const TChartArrow& arrow)
{
    if (arrow.tipX == arrow.tailX) {
        const int x = arrow.tipX;
        const int step = arrow.tailY > arrow.tipY ? 1 : -1;
        for (int i = 0; i < ArrowHead; ++i)
            c.HLine(x - i, x + 1 + i, arrow.tipY + step * i, LineInk);
        for (int s = 0; s < ArrowShaft; ++s)
            c.VLine(x + s, arrow.tipY, arrow.tailY, LineInk);
    } else {
        const int y = arrow.tipY;
        const int step = arrow.tailX > arrow.tipX ? 1 : -1;
        for (int i = 0; i < ArrowHead; ++i)
            c.VLine(arrow.tipX + step * i, y - i, y + 1 + i, LineInk);
        for (int s = 0; s < ArrowShaft; ++s)
            c.HLine(arrow.tailX, arrow.tipX, y + s, LineInk);
    }
}

// A yin-yang disc decided per pixel in integer quarter pixels, so that no floating point rounding can move a pixel
// between machines.
void DrawEmblem(TCanvas& c)
{
    constexpr int Scale = TChartEmblem::QuarterPixels;
    constexpr int R = Emblem.radius;
    constexpr int r = R / 2; // the two half-size circles that shape the S curve
    constexpr int reach = R / Scale;
    const auto sq = [](int v) { return v * v; };

    for (int y = Emblem.centreY - reach; y <= Emblem.centreY + reach; ++y) {
        for (int x = Emblem.centreX - reach; x <= Emblem.centreX + reach; ++x) {
            const int dx = (x - Emblem.centreX) * Scale;
            const int dy = (y - Emblem.centreY) * Scale;
            const int d2 = sq(dx) + sq(dy);
            if (d2 > sq(R))
                continue;
            const int top2 = sq(dx) + sq(dy + r);    // centre (0, -R/2)
            const int bottom2 = sq(dx) + sq(dy - r); // centre (0, +R/2)
            bool black;
            if (d2 > sq(R - Emblem.rim))
                black = true;
            else if (top2 <= sq(Emblem.eye))
                black = true;
            else if (bottom2 <= sq(Emblem.eye))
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

TCanvas DrawBackground()
{
    TCanvas c;
    DrawEmblem(c);
    const TBackgroundLayout layout = BackgroundLayout();
    for (const TChartStroke& stroke : layout.strokes)
        c.Line(stroke.x0, stroke.y0, stroke.x1, stroke.y1, Index(stroke.colour));
    for (const TChartArrow& arrow : layout.arrows)
        DrawArrow(c, arrow);
    for (const TChartLabel& label : layout.labels)
        c.Text(label.x, label.top, label.text, Index(label.colour));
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
