// In the browser: the chart printed through the browser's own print dialog.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_export.h"

#include <QBuffer>
#include <QCoreApplication>

#include <emscripten/val.h>

#include "chart_painter.h"

namespace kondiciogram {

namespace {

using emscripten::val;

// The page's one print frame; each print replaces the one before, whose dialog has closed by then, as the
// browser's print dialog holds the page until it closes.
constexpr const char* PrintFrameId = "kondiciogram-print";

// The desktop's margin as a length, since a browser's page is laid out in lengths.
constexpr double PrintMarginMillimetres = PrintMargin * 25.4 / PrintResolution;

// The browser's page takes the chart only as a picture (this Qt has no SVG to keep its lines and texts), so the
// picture is drawn this many times denser than the chart, fine enough on paper that its pixels are not seen. The
// page sets the picture's size in lengths, so its density changes nothing of the layout.
constexpr qreal PrintPictureRatio = 4;

TPrintResult PrintFailure(const char* reason)
{
    return {false, QCoreApplication::translate("kondiciogram", "Graf sa nepodarilo vytlacit: %1")
                       .arg(QCoreApplication::translate("kondiciogram", reason))};
}

// A document that holds only the chart, stretched into the upper half of a portrait page between the desktop's
// margins, as the desktop prints it. The page itself has no margin, so that the browser prints no header or
// footer of its own; the image prints itself once it has loaded.
QByteArray PrintDocument(const QByteArray& png)
{
    const QByteArray margin = QByteArray::number(PrintMarginMillimetres, 'f', 3) + "mm";
    return "<!DOCTYPE html><html lang=\"sk\"><head><meta charset=\"utf-8\"><title>Kondiciogram</title><style>"
           "@page { size: portrait; margin: 0 } html, body { margin: 0; height: 100% } "
           "img { position: absolute; left: "
           + margin + "; top: " + margin + "; width: calc(100% - 2 * " + margin + "); height: calc(50% - 2 * " + margin
           + ") }</style></head><body><img alt=\"Kondiciogram\" onload=\"print()\" src=\"data:image/png;base64,"
           + png.toBase64() + "\"></body></html>";
}

} // namespace

TPrintResult PrintChartForUser(const TResultChart& result)
{
    // Lossless, as the desktop prints the chart itself and not its JPEG.
    const QImage chart = ChartAtRatio(result, PrintPictureRatio);
    QByteArray png;
    QBuffer buffer(&png);
    if (chart.isNull() || !buffer.open(QIODevice::WriteOnly) || !chart.save(&buffer, "PNG") || png.isEmpty())
        return PrintFailure(QT_TRANSLATE_NOOP("kondiciogram", "obrazok grafu sa nepodarilo pripravit."));

    val document = val::global("document");
    val body = document["body"];
    if (!body.as<bool>())
        return PrintFailure(QT_TRANSLATE_NOOP("kondiciogram", "stranka nema kam vlozit tlacovy ram."));
    if (val previous = document.call<val>("getElementById", val(PrintFrameId)); previous.as<bool>())
        previous.call<void>("remove");
    val frame = document.call<val>("createElement", val("iframe"));
    frame.set("id", val(PrintFrameId));
    frame.call<void>("setAttribute", val("aria-hidden"), val("true"));
    frame.call<void>("setAttribute", val("style"),
                     val("position: fixed; left: 0; top: 0; width: 0; height: 0; border: 0"));
    frame.set("srcdoc", val(PrintDocument(png).toStdString()));
    body.call<void>("appendChild", frame);
    if (!frame["contentWindow"].as<bool>())
        return PrintFailure(QT_TRANSLATE_NOOP("kondiciogram", "tlacovy ram sa nepodarilo vytvorit."));
    // The browser's dialog says itself whether the page was printed; a cancelled or blocked print is not seen here.
    return {true, {}};
}

} // namespace kondiciogram
