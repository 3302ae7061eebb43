// In the browser: the chart's JPEG as a download, where the desktop saves it as a file of the user's choice.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_export.h"

#include <QCoreApplication>

#include <emscripten/val.h>

namespace kondiciogram {

namespace {

using emscripten::val;

// How long a download's link to the bytes stays valid: the browser has read them long before.
constexpr int DownloadLinkMilliseconds = 60 * 1000;

// Offers bytes as a download of this name, through a link to a copy of them that is clicked: nothing goes into the
// browser's in-memory file system, where a file would be lost with the tab. Qt's QFileDialog::saveFileContent would
// do the same, but in Qt 6.8 it does nothing at all in a browser that has the File System Access API (Chromium's).
void Download(const QByteArray& bytes, const char* type, const char* name)
{
    val document = val::global("document");
    val url = val::global("URL");
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    val parts = val::array();
    parts.call<void>("push", val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), data)));
    val options = val::object();
    options.set("type", val(type));
    val link = document.call<val>("createElement", val("a"));
    const val address = url.call<val>("createObjectURL", val::global("Blob").new_(parts, options));
    link.set("href", address);
    link.set("download", val(name));
    link["style"].set("display", val("none"));
    document["body"].call<void>("appendChild", link);
    link.call<void>("click");
    link.call<void>("remove");
    val::global("setTimeout")(url["revokeObjectURL"], val(DownloadLinkMilliseconds), address);
}

} // namespace

void OfferChartJpeg(const QImage& chart, const TSaveQuestions&, std::function<void(const TSaveResult&)> done)
{
    const TEncodeResult encoded = EncodeChartJpeg(chart);
    if (!encoded.ok) {
        return done(
            {false, QCoreApplication::translate("kondiciogram", "Graf sa nepodarilo ulozit: %1").arg(encoded.error)});
    }
    Download(encoded.jpeg, "image/jpeg", ChartDownloadName);
    done({true, {}});
}

} // namespace kondiciogram
