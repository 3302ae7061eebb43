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

#include "chart_geometry.h"
#include "chart_painter.h"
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

TPrintResult PrintChart(const TResultChart& chart)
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

TPrintResult PrintChart(const TResultChart& chart, QPrinter& printer)
{
    const QString name = printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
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
    // The chart's pixels become the rectangle's, each axis stretched on its own, and a line of one chart pixel as
    // thick as a chart pixel would be there.
    painter.translate(target.topLeft());
    painter.scale(qreal(target.width()) / ChartWidth, qreal(target.height()) / ChartHeight);
    PaintChart(painter, chart, 1);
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
