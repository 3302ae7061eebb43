// One page per chart through Qt's print support; on this system the default printer is a CUPS queue.
#include "chart_print.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#ifdef KONDICIOGRAM_WITH_CUPS
#include <cups/cups.h>
#endif

namespace kondiciogram {

namespace {

constexpr int kMargin = 150;

TPrintResult Failure(const QString& printer, const QString& reason) {
  return {false, QStringLiteral("Cannot print the chart on printer \"%1\": %2").arg(printer, reason)};
}

}  // namespace

QRect ChartPrintRect(int pageWidth, int pageHeight) {
  const int right = pageWidth - kMargin;
  const int bottom = pageHeight / 2 - kMargin;
  return QRect(kMargin, kMargin, right - kMargin, bottom - kMargin);
}

TPrintResult PrintChart(const QImage& chart) {
  // Qt would quietly fall back to the first queue, or to none, so the missing default is caught here.
  const QPrinterInfo target = QPrinterInfo::defaultPrinter();
  if (target.isNull()) {
    return {false, QStringLiteral("Cannot print the chart: no default printer is set up. Nothing was printed.")};
  }
  QPrinter printer(target, QPrinter::HighResolution);
  const QPageSize pageSize = target.defaultPageSize();
  printer.setPageSize(pageSize.isValid() ? pageSize : QPageSize(QPageSize::A4));
  printer.setColorMode(QPrinter::Color);
  return PrintChart(chart, printer);
}

TPrintResult PrintChart(const QImage& chart, QPrinter& printer) {
  const QString name = printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
  if (chart.isNull()) return Failure(name, QStringLiteral("there is no chart to print."));
  printer.setPageOrientation(QPageLayout::Portrait);

  const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
  const QRect target = ChartPrintRect(page.width(), page.height());
  if (target.isEmpty()) {
    return Failure(name, QStringLiteral("the page (%1 x %2 device pixels) is too small for the chart. Nothing was printed.")
                             .arg(page.width())
                             .arg(page.height()));
  }

  QPainter painter;
  if (!painter.begin(&printer)) {
    return Failure(name, QStringLiteral("the print job could not be started. Nothing was printed."));
  }
  // Without this the PDF sent to the queue would carry the chart re-compressed as JPEG.
  painter.setRenderHint(QPainter::LosslessImageRendering);
  painter.drawImage(QRectF(target), chart);
  if (!painter.end() || printer.printerState() == QPrinter::Error) {
    return Failure(name, QStringLiteral("the print job could not be finished."));
  }
  // Qt hands the job to CUPS at the end of the page and drops CUPS's answer, so a queue that refuses jobs
  // would look like success. The answer to that last request is still CUPS's last status on this thread.
#ifdef KONDICIOGRAM_WITH_CUPS
  if (printer.outputFormat() == QPrinter::NativeFormat && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    QString reason = QString::fromUtf8(cupsLastErrorString());
    if (reason.endsWith(u'.')) reason.chop(1);
    return Failure(name, QStringLiteral("the printing system refused the job: %1. Nothing was printed.").arg(reason));
  }
#endif
  return {true, {}};
}

}  // namespace kondiciogram
