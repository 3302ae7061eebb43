// Printing: the page layout, the printed PDF read back with poppler, and a real CUPS queue started by the fixture.
#include "chart_print.h"

#include "test_chart.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kondiciogram;

namespace {

constexpr int kFrame = 6;         // Black frame round the test chart, in chart pixels.
constexpr int kRenderDpi = 150;   // Resolution at which the printed PDF is read back.

// The chart with a black frame, 8 bits per pixel like the program's, so that the rendered page shows exactly where its edges went.
QImage FramedChart() {
  // QPainter cannot paint on an 8-bit indexed image, so the frame is drawn on a 32-bit copy and
  // the palette applied afterwards.
  QImage chart = test::ChartLikeImage().convertToFormat(QImage::Format_RGB32);
  QPainter painter(&chart);
  const QRect all = chart.rect();
  painter.fillRect(QRect(0, 0, all.width(), kFrame), Qt::black);
  painter.fillRect(QRect(0, all.height() - kFrame, all.width(), kFrame), Qt::black);
  painter.fillRect(QRect(0, 0, kFrame, all.height()), Qt::black);
  painter.fillRect(QRect(all.width() - kFrame, 0, kFrame, all.height()), Qt::black);
  painter.end();
  // ThresholdDither takes the nearest palette colour for each pixel instead of scattering dots, so
  // the frame and the blocks stay flat areas that can be sampled at single points.
  return chart.convertToFormat(QImage::Format_Indexed8, test::Palette332(), Qt::ThresholdDither);
}

// Where the chart must be on the paper, in points, from the printer's own page in device pixels.
QRectF ExpectedChartInPoints(const QPrinter& printer) {
  // ChartPrintRect counts from the corner of the printable area, so the result is moved by that
  // area's own offset to count from the paper's corner. At 300 dpi on A4 without margins, a left
  // edge of 150 pixels becomes 150 * 72 / 300 = 36 points.
  const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
  const QRect chart = ChartPrintRect(page.width(), page.height()).translated(page.topLeft());
  const double toPoints = 72.0 / printer.resolution();
  return QRectF(chart.x() * toPoints, chart.y() * toPoints, chart.width() * toPoints, chart.height() * toPoints);
}

// Runs a tool for at most 30 seconds and returns its standard output followed by its standard
// error, so that a failed check can show the tool's own message. `ok` is true only when the tool
// started, ended in time, did not crash and returned 0.
QString Run(const QString& program, const QStringList& arguments, bool* ok) {
  QProcess process;
  process.start(program, arguments);
  *ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

// The limits leave room for the smoothing that rendering adds at edges: slightly grey paper still
// counts as white, and a softened black still counts as dark.
bool IsWhite(QRgb pixel) { return qRed(pixel) >= 240 && qGreen(pixel) >= 240 && qBlue(pixel) >= 240; }
bool IsDark(QRgb pixel) { return qGray(pixel) < 100; }
// The largest difference in a single channel, not the sum: (255,0,0) against (235,30,0) gives 30.
int ColourDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Reads one printed PDF back and checks that it is one portrait page with `chart` stretched into `expected`
// (points) and nothing else on it. Returns what is wrong, or an empty string.
QString CheckPrintedPage(const QString& pdfPath, const QImage& chart, const QRectF& expected) {
  QFile pdfFile(pdfPath);
  if (!pdfFile.open(QIODevice::ReadOnly)) return "no printed file " + pdfPath;
  const QByteArray pdf = pdfFile.readAll();
  if (!pdf.startsWith("%PDF-")) return "the printed file is not a PDF";
  // DCTDecode is PDF's name for JPEG-compressed data. Lossy compression would blur the chart's
  // sharp edges and shift its flat colours.
  if (pdf.contains("/DCTDecode")) return "the chart was re-compressed as JPEG inside the PDF";

  bool ok = false;
  const QString info = Run("pdfinfo", {pdfPath}, &ok);
  if (!ok) return "pdfinfo failed: " + info;
  // The line break in the pattern matters: without it, 10 or 12 pages would match as well.
  if (!info.contains(QRegularExpression("Pages:\\s+1\\n"))) return "not exactly one page:\n" + info;

  QTemporaryDir dir;
  const QString prefix = dir.filePath("page");
  // With -singlefile, pdftoppm adds no page number to the name, so the picture is exactly the
  // prefix plus ".png", as loaded below. A file that cannot be loaded gives a null image, which
  // stays null through the conversion and is caught after it.
  const QString out = Run("pdftoppm", {"-r", QString::number(kRenderDpi), "-png", "-singlefile", pdfPath, prefix}, &ok);
  if (!ok) return "pdftoppm failed: " + out;
  const QImage page = QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
  if (page.isNull()) return "pdftoppm wrote no page";
  if (page.width() >= page.height()) return "the page is not portrait";

  // From points to pixels of the rendered page: 150 / 72 is about 2.08, so 36 points land at pixel
  // 75.
  const double scale = kRenderDpi / 72.0;
  const QRectF where(expected.x() * scale, expected.y() * scale, expected.width() * scale, expected.height() * scale);
  // Two pixels of slack on each side allow for rounding and for smoothed edges. Everything beyond
  // must be white, which also catches a second picture, a header or a chart that is too large.
  const QRectF outside = where.adjusted(-2, -2, 2, 2);
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (!outside.contains(x + 0.5, y + 0.5) && !IsWhite(page.pixel(x, y))) {
        return QString("ink outside the chart's rectangle at (%1,%2), rectangle %3,%4 %5x%6 px")
            .arg(x).arg(y).arg(where.x()).arg(where.y()).arg(where.width()).arg(where.height());
      }
    }
  }

  // Chart coordinates to page pixels: stretched independently in x and y.
  const auto toPage = [&](double cx, double cy) {
    // The cast drops the fraction, which gives the pixel that contains the point.
    return QPoint(int(where.x() + cx * where.width() / chart.width()), int(where.y() + cy * where.height() / chart.height()));
  };
  // The frame runs along all four edges of the rectangle.
  for (int i = 1; i < 20; ++i) {
    // Samples lie at 5 % to 95 % of each edge, in the middle of the frame's thickness, 3 chart
    // pixels in. An edge that was cut off or moved puts a sample on something other than the
    // frame.
    const double t = i / 20.0;
    const QPoint points[] = {toPage(t * chart.width(), kFrame / 2.0), toPage(t * chart.width(), chart.height() - kFrame / 2.0),
                             toPage(kFrame / 2.0, t * chart.height()), toPage(chart.width() - kFrame / 2.0, t * chart.height())};
    for (const QPoint& p : points) {
      if (!IsDark(page.pixel(p))) return QString("the chart's frame is missing at (%1,%2)").arg(p.x()).arg(p.y());
    }
  }
  for (const test::TBlock& block : test::ChartBlocks()) {
    // The wanted colour is read from the chart itself, so it already includes the change made by
    // the palette.
    const QRgb want = chart.pixel(block.rect.center());
    // The centre and two opposite corners, each 10 pixels inside, are compared: a block that is
    // shifted, mirrored or scaled wrongly can still have the right colour at its centre.
    for (const QPoint& c : {block.rect.center(), block.rect.topLeft() + QPoint(10, 10), block.rect.bottomRight() - QPoint(10, 10)}) {
      const QPoint p = toPage(c.x() + 0.5, c.y() + 0.5);
      if (ColourDistance(page.pixel(p), want) > 40) {
        return QString("block %1 is %2 at (%3,%4)").arg(QColor(want).name(), QColor(page.pixel(p)).name()).arg(p.x()).arg(p.y());
      }
    }
  }
  // An empty string means that every check passed; the callers test for it with isEmpty().
  return {};
}

// The scheduler writes the job's file some moments after Qt has handed it over.
bool WaitForCompletePdf(const QString& path, int seconds) {
  // The file is opened afresh on each round, because it may not exist yet or may be half written.
  // A PDF ends with the marker %%EOF, perhaps followed by a line break that trimmed() removes, so
  // its presence at the end shows that the writing has finished.
  QDeadlineTimer deadline(seconds * 1000);
  while (!deadline.hasExpired()) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.readAll().trimmed().endsWith("%%EOF")) return true;
    QTest::qWait(100);
  }
  return false;
}

// Empty when the variable is not set; the queue tests then fail at once with a message naming the
// fixture they need.
QString CupsOutputFolder() { return qEnvironmentVariable("KONDICIOGRAM_CUPS_OUTPUT"); }

}  // namespace

// The first three tests need no scheduler. The last three do, and not the same one: two expect a
// default queue and the last expects none, so they have to run under separate fixtures.
class TestChartPrint : public QObject {
  Q_OBJECT

 private slots:
  void printRect_data();
  void printRect();
  void stretchesIntoTheUpperHalf_data();
  void stretchesIntoTheUpperHalf();
  void failurePrintsNothing_data();
  void failurePrintsNothing();
  void printsOnTheDefaultQueue();
  void refusingQueueIsAnError();
  void noDefaultPrinterIsAnError();
};

void TestChartPrint::printRect_data() {
  QTest::addColumn<QSize>("page");
  QTest::addColumn<QRect>("expected");  // left, top, right, bottom as in the layout table
  QTest::newRow("A4 printable area at 1200 dpi") << QSize(9317, 12833) << QRect(QPoint(150, 150), QPoint(9167, 6266));
  QTest::newRow("A4 at 300 dpi") << QSize(2480, 3508) << QRect(QPoint(150, 150), QPoint(2330, 1604));
  // Half of 1001 is 500.5, taken as 500; less the margin of 150, the bottom edge is 350.
  QTest::newRow("odd height rounds half down") << QSize(1000, 1001) << QRect(QPoint(150, 150), QPoint(850, 350));
  QTest::newRow("small page at 72 dpi") << QSize(420, 700) << QRect(QPoint(150, 150), QPoint(270, 200));
}

void TestChartPrint::printRect() {
  QFETCH(QSize, page);
  QFETCH(QRect, expected);
  const QRect rect = ChartPrintRect(page.width(), page.height());
  // QRect's right() and bottom() are the last pixel inside; the table's edges lie one beyond.
  QCOMPARE(rect.left(), expected.left());
  QCOMPARE(rect.top(), expected.top());
  QCOMPARE(rect.left() + rect.width(), expected.right());
  QCOMPARE(rect.top() + rect.height(), expected.bottom());
}

void TestChartPrint::stretchesIntoTheUpperHalf_data() {
  QTest::addColumn<QPageSize>("pageSize");
  QTest::addColumn<int>("dpi");
  QTest::addColumn<QMarginsF>("margins");  // points
  QTest::addColumn<bool>("landscapeBefore");
  // Margins move the printable area away from the paper's corner, so this row also checks that the
  // chart is placed from that area and not from the paper's edge.
  QTest::newRow("A4 at 1200 dpi with margins") << QPageSize(QPageSize::A4) << 1200 << QMarginsF(18, 36, 18, 36) << false;
  QTest::newRow("A4 at 300 dpi without margins") << QPageSize(QPageSize::A4) << 300 << QMarginsF() << false;
  QTest::newRow("small A6 page at 600 dpi") << QPageSize(QPageSize::A6) << 600 << QMarginsF(10, 10, 10, 10) << false;
  QTest::newRow("landscape printer is turned to portrait") << QPageSize(QPageSize::A4) << 300 << QMarginsF() << true;
}

void TestChartPrint::stretchesIntoTheUpperHalf() {
  QFETCH(QPageSize, pageSize);
  QFETCH(int, dpi);
  QFETCH(QMarginsF, margins);
  QFETCH(bool, landscapeBefore);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString pdf = dir.filePath("page.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setResolution(dpi);
  printer.setPageSize(pageSize);
  printer.setPageMargins(margins, QPageLayout::Point);
  if (landscapeBefore) printer.setPageOrientation(QPageLayout::Landscape);
  const QImage chart = FramedChart();

  const TPrintResult result = PrintChart(chart, printer);

  QVERIFY2(result.ok, qPrintable(result.error));
  QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
  // The expected place is worked out from the printer after PrintChart has run: in the landscape
  // row the page had the other orientation before the call.
  const QString problem = CheckPrintedPage(pdf, chart, ExpectedChartInPoints(printer));
  QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestChartPrint::failurePrintsNothing_data() {
  QTest::addColumn<QString>("output");  // relative to a temporary folder
  QTest::addColumn<int>("dpi");
  QTest::addColumn<QString>("reason");
  // On a page 209 pixels wide, the right edge would be at 209 - 150 = 59, left of the left edge at
  // 150, so no area remains for the chart.
  QTest::newRow("page too small for the margins") << "page.pdf" << 72 << "too small";
  // The folder "missing" is never created, so the PDF cannot be opened for writing.
  QTest::newRow("job cannot be started") << "missing/page.pdf" << 300 << "could not be started";
}

void TestChartPrint::failurePrintsNothing() {
  QFETCH(QString, output);
  QFETCH(int, dpi);
  QFETCH(QString, reason);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(output));
  printer.setResolution(dpi);
  printer.setPageSize(QPageSize(QPageSize::A7));  // 74 x 105 mm: 209 x 297 pixels at 72 dpi

  const TPrintResult result = PrintChart(FramedChart(), printer);

  QVERIFY(!result.ok);
  QVERIFY2(result.error.contains(reason), qPrintable(result.error));
  // The message has to name the output as well as the reason, so that the user can tell which
  // print failed.
  QVERIFY2(result.error.contains(dir.filePath(output)), qPrintable(result.error));
  QVERIFY(!QFileInfo::exists(dir.filePath(output)));
}

void TestChartPrint::printsOnTheDefaultQueue() {
  const QString folder = CupsOutputFolder();
  QVERIFY2(!folder.isEmpty(), "needs the private CUPS scheduler of the cups_default fixture");
  QCOMPARE(QPrinterInfo::defaultPrinterName(), QString("kondiciogram-test"));
  const QString pdf = QDir(folder).filePath("out.pdf");
  // A file left by an earlier run would satisfy the wait below before this job is printed, so the
  // test needs a fresh output folder.
  QVERIFY(!QFileInfo::exists(pdf));
  const QImage chart = FramedChart();

  const TPrintResult result = PrintChart(chart);

  QVERIFY2(result.ok, qPrintable(result.error));
  QVERIFY2(WaitForCompletePdf(pdf, 30), "the queue wrote no complete PDF within 30 s");
  // The same printer as PrintChart sets it up tells where the chart must be.
  QPrinter same(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
  same.setPageSize(QPrinterInfo::defaultPrinter().defaultPageSize());
  QCOMPARE(same.pageLayout().pageSize().id(), QPageSize::A4);
  const QString problem = CheckPrintedPage(pdf, chart, ExpectedChartInPoints(same));
  QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestChartPrint::refusingQueueIsAnError() {
  const QString folder = CupsOutputFolder();
  QVERIFY2(!folder.isEmpty(), "needs the private CUPS scheduler of the cups_default fixture");
  const QPrinterInfo refusing = QPrinterInfo::printerInfo("kondiciogram-refusing");
  // Makes sure that the queue exists; otherwise the error could come from an unknown printer
  // rather than from the refusal.
  QVERIFY(!refusing.isNull());
  QPrinter printer(refusing, QPrinter::HighResolution);

  const TPrintResult result = PrintChart(FramedChart(), printer);

  QVERIFY(!result.ok);
  QVERIFY2(result.error.contains("kondiciogram-refusing") && result.error.contains("not accepting jobs"),
           qPrintable(result.error));
  QVERIFY(!QFileInfo::exists(QDir(folder).filePath("refused.pdf")));
}

void TestChartPrint::noDefaultPrinterIsAnError() {
  const QString folder = CupsOutputFolder();
  QVERIFY2(!folder.isEmpty(), "needs the private CUPS scheduler of the cups_no_default fixture");
  // Queues exist, so Qt alone would have printed on one of them.
  QVERIFY(!QPrinterInfo::availablePrinterNames().isEmpty());
  QVERIFY(QPrinterInfo::defaultPrinter().isNull());

  const TPrintResult result = PrintChart(FramedChart());

  QVERIFY(!result.ok);
  QVERIFY2(result.error.contains("no default printer"), qPrintable(result.error));
  bool ok = false;
  // "-W all" lists finished jobs as well as waiting ones, so empty output shows that no job was
  // ever queued, not merely that none is left.
  const QString jobs = Run("lpstat", {"-W", "all", "-o"}, &ok);
  QVERIFY2(ok, qPrintable(jobs));
  QCOMPARE(jobs.trimmed(), QString());
  // No file of any name may be in the folder, so this test cannot share it with one that prints.
  QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestChartPrint)
#include "tst_chart_print.moc"
