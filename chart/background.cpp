// Loads the background picture that is embedded into the chart library.
#include "background.h"

#include "chart_canvas.h"

#if KONDICIOGRAM_HAVE_BACKGROUND
// Q_INIT_RESOURCE keeps the static library's resource initialiser and must be used outside a namespace.
static void InitBackgroundResource()
{
    Q_INIT_RESOURCE(background);
}
#endif

namespace kondiciogram {

namespace {

QImage LoadBackground()
{
#if KONDICIOGRAM_HAVE_BACKGROUND
    InitBackgroundResource();
    QImage image(QStringLiteral(":/chart/background.bmp"));
    if (image.size() == QSize(TChartCanvas::Width, TChartCanvas::Height)) {
        if (image.format() != QImage::Format_Indexed8 || image.colorTable() != ChartPalette())
            image = image.convertToFormat(QImage::Format_Indexed8, ChartPalette(), Qt::ThresholdDither);
        return image;
    }
    qWarning("kondiciogram: the embedded chart background could not be loaded");
#endif
    QImage white(TChartCanvas::Width, TChartCanvas::Height, QImage::Format_Indexed8);
    white.setColorTable(ChartPalette());
    white.fill(255);
    return white;
}

} // namespace

const QImage& Background()
{
    static const QImage background = LoadBackground();
    return background;
}

} // namespace kondiciogram
