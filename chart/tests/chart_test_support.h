// Pictures, persons and pixel helpers shared by the chart tests.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QTime>

#include "background.h"
#include "chart_canvas.h"
#include "draw_chart.h"

namespace kondiciogram::test {

// A plain colour the chart never draws with, so that every white text cell shows against it.
inline QRgb GreyColour()
{
    // This must be an exact palette entry, here 6 * 32 + 6 * 4 + 2 = 218, or the filled pixels
    // would not compare equal to it.
    return qRgb(192, 192, 128);
}

// A colour outside the palette yields its nearest entry, so compare pixels with the argument only
// when it is an exact one.
inline QImage PlainBackground(QRgb colour)
{
    QImage image(TChartCanvas::Width, TChartCanvas::Height, QImage::Format_Indexed8);
    image.setColorTable(ChartPalette());
    // In an indexed image, fill takes a palette index, not an RGB value.
    image.fill(static_cast<uint>(ChartPaletteIndex(colour)));
    return image;
}

inline QImage GreyBackground()
{
    return PlainBackground(GreyColour());
}

inline QTime FixedTime()
{
    return QTime(10, 37, 52);
}

// Stands in for the real clock, so repeated drawings carry the same time.
inline TClock FixedClock()
{
    return [] { return FixedTime(); };
}

inline TChartPersons WorkedExample()
{
    TChartPersons persons;
    persons.firstName = QStringLiteral("Jan Novak");
    persons.secondName = QStringLiteral("Eva Novakova");
    persons.secondMaiden = QStringLiteral("Kovacova");
    // The order is day, month, year.
    persons.first = TBirthDate{12, 5, 1970};
    persons.second = TBirthDate{3, 11, 1972};
    return persons;
}

inline TChartPersons IdenticalDates()
{
    TChartPersons persons;
    persons.firstName = QStringLiteral("Peter Kral");
    persons.secondName = QStringLiteral("Petra Kralova");
    // A leap day, valid because 1980 is a leap year. The second maiden name stays unset here.
    persons.first = TBirthDate{29, 2, 1980};
    persons.second = TBirthDate{29, 2, 1980};
    return persons;
}

inline QImage DrawOn(const QImage& background, const TChartPersons& persons, const TClock& clock = FixedClock())
{
    TChartCanvas canvas;
    // The background goes in first, since the chart is drawn over it.
    canvas.Assign(background);
    DrawResultChart(canvas, persons, clock);
    return canvas.Image();
}

// The smallest rectangle inside area holding every pixel that differs from colour.
inline QRect BoundsOfNot(const QImage& image, QRgb colour, const QRect& area)
{
    // Starts as a null rectangle, which a union ignores, and is returned as such when nothing
    // differs. Differing pixels at (3, 2) and (7, 5) give QRect(3, 2, 5, 4).
    QRect bounds;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (image.pixel(x, y) != colour)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

inline int CountColour(const QImage& image, QRgb colour, const QRect& area)
{
    int count = 0;
    // Clipping keeps pixel() within the image; an area wholly outside counts as 0.
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    return count;
}

} // namespace kondiciogram::test
