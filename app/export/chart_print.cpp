// One page per chart through Qt's print support; on this system the default printer is a CUPS queue.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_print.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <optional>

#include "chart_print_refusal.h"

namespace kondiciogram {

namespace {

TPrintResult Failure(const QString& printer, const QString& reason)
{
    return {false, QCoreApplication::translate("kondiciogram", "Graf sa nepodarilo vytlacit na tlaciarni \"%1\": %2")
                       .arg(printer, reason)};
}

} // namespace

QRect ChartPrintRect(int pageWidth, int pageHeight)
{
    const int right = pageWidth - PrintMargin;
    const int bottom = pageHeight / 2 - PrintMargin;
    return QRect(PrintMargin, PrintMargin, right - PrintMargin, bottom - PrintMargin);
}

TPrintResult PrintChart(const QImage& chart)
{
    // Qt would quietly fall back to the first queue, or to none, so the missing default is caught here.
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull()) {
        return {false, QCoreApplication::translate(
                           "kondiciogram",
                           "Graf sa nepodarilo vytlacit: nie je nastavena predvolena tlaciaren. Nic sa nevytlacilo.")};
    }
    QPrinter printer(target, QPrinter::HighResolution);
    const QPageSize pageSize = target.defaultPageSize();
    printer.setPageSize(pageSize.isValid() ? pageSize : QPageSize(QPageSize::A4));
    printer.setColorMode(QPrinter::Color);
    return PrintChart(chart, printer);
}

TPrintResult PrintChart(const QImage& chart, QPrinter& printer)
{
    const QString name = printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
    if (chart.isNull())
        return Failure(name, QCoreApplication::translate("kondiciogram", "nie je co tlacit."));
    printer.setPageOrientation(QPageLayout::Portrait);

    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const QRect target = ChartPrintRect(page.width(), page.height());
    if (target.isEmpty()) {
        return Failure(name, QCoreApplication::translate(
                                 "kondiciogram", "stranka (%1 x %2 bodov) je na graf prilis mala. Nic sa nevytlacilo.")
                                 .arg(page.width())
                                 .arg(page.height()));
    }

    QPainter painter;
    if (!painter.begin(&printer)) {
        return Failure(name, QCoreApplication::translate("kondiciogram",
                                                         "tlacovu ulohu sa nepodarilo zacat. Nic sa nevytlacilo."));
    }
    // Without this the PDF sent to the queue would carry the chart re-compressed as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QRectF(target), chart);
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        return Failure(name, QCoreApplication::translate("kondiciogram", "tlacovu ulohu sa nepodarilo dokoncit."));
    }
    // Qt hands the job to CUPS at the end of the page and drops CUPS's answer, so a queue that refuses jobs
    // would look like success.
    if (const std::optional<QString> refusal =
            printer.outputFormat() == QPrinter::NativeFormat ? PrintJobRefusal() : std::nullopt) {
        QString reason = *refusal;
        if (reason.endsWith(u'.'))
            reason.chop(1);
        return Failure(
            name, QCoreApplication::translate("kondiciogram", "tlacovy system ulohu odmietol: %1. Nic sa nevytlacilo.")
                      .arg(reason));
    }
    return {true, {}};
}

} // namespace kondiciogram
