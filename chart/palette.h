// The chart's colours without any toolkit: the background's 3-3-2 palette and the colour of each part of the
// chart, shared by the background's generator and the drawing.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace kondiciogram {

struct TColour {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend constexpr bool operator==(const TColour&, const TColour&) = default;
};

// The 3-3-2 colour cube: red and green take 8 levels, blue 4; index = red level * 32 + green level * 4 + blue level.
inline constexpr std::array<std::uint8_t, 8> RedGreenLevels{0, 32, 64, 96, 128, 160, 192, 255};
inline constexpr std::array<std::uint8_t, 4> BlueLevels{0, 64, 128, 255};
inline constexpr int PaletteSize = 256;

constexpr TColour PaletteEntry(int index)
{
    return {RedGreenLevels[static_cast<std::size_t>((index >> 5) & 7)],
            RedGreenLevels[static_cast<std::size_t>((index >> 2) & 7)],
            BlueLevels[static_cast<std::size_t>(index & 3)]};
}

// The entry that is exactly this colour, or -1 when the palette has none.
constexpr int ExactPaletteIndex(TColour colour)
{
    const auto levelOf = [](std::uint8_t value, const auto& levels) {
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (levels[i] == value)
                return static_cast<int>(i);
        return -1;
    };
    const int r = levelOf(colour.red, RedGreenLevels);
    const int g = levelOf(colour.green, RedGreenLevels);
    const int b = levelOf(colour.blue, BlueLevels);
    return r < 0 || g < 0 || b < 0 ? -1 : r * 32 + g * 4 + b;
}

// The colours by their platform names.
inline constexpr TColour clBlack{0, 0, 0};
inline constexpr TColour clWhite{255, 255, 255};
inline constexpr TColour clBlue{0, 0, 255};
inline constexpr TColour clNavy{0, 0, 128};
inline constexpr TColour clLime{0, 255, 0};
inline constexpr TColour clGreen{0, 128, 0};
inline constexpr TColour clRed{255, 0, 0};
inline constexpr TColour clMaroon{128, 0, 0};
inline constexpr TColour clPurple{128, 0, 128};

// What each colour is for. The first person's colours are the dark ones, on the left; the second person's
// the bright ones, on the right.
struct TCycleColours {
    TColour firstCurve; // and the rating line
    TColour secondCurve;
    TColour firstLegend;  // the background's stroke on the left
    TColour secondLegend; // the background's stroke on the right
    TColour cycleLabel;   // the background's "... cyklus:"
};

// In the order of the cycles, 23, 28 and 33 days. The right legend's blue is a lighter blue than the curve's.
inline constexpr std::array<TCycleColours, 3> CycleColours{{
    {clNavy, clBlue, clNavy, TColour{64, 64, 255}, clNavy},
    {clGreen, clLime, clGreen, clLime, clGreen},
    {clMaroon, clRed, clMaroon, clRed, TColour{160, 0, 0}},
}};

inline constexpr TColour PaperColour = clWhite; // the background, and every text's cell
// The persons' name and birth lines: the ordinary window text the chart was laid out with. The chart keeps its
// own colours whatever the desktop's theme, whose text colour may be as light as the cells it would be drawn on.
inline constexpr TColour NameColour = clBlack;
inline constexpr TColour LineColour = clBlack;     // rules, axes, scales, the emblem
inline constexpr TColour TimeColour = clMaroon;    // "Spracovane dna:" and the time after it
inline constexpr TColour OverallColour = clPurple; // the title and the overall percent after it

static_assert(ExactPaletteIndex(clBlack) == 0 && ExactPaletteIndex(clWhite) == PaletteSize - 1);

} // namespace kondiciogram
