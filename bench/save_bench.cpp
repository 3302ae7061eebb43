// Cost of saving the chart as JPEG, against a bare libjpeg-turbo encode of the same 24-bit rows into a file, and
// against the same encode written durably by hand.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "background.h"
#include "calculation.h"
#include "chart_canvas.h"
#include "draw_chart.h"
#include "jpeg_save.h"
#include "qt_benchmark_main.h"
#include "worked_example.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <jpeglib.h>

using namespace kondiciogram;

namespace {

// The folder the files go to; a tmpfs, so that the disk does not set the pace.
std::string Folder()
{
    const char* folder = std::getenv("KONDICIOGRAM_BENCH_DIR");
    return folder && *folder ? folder : "/dev/shm";
}

std::string FilePath(const char* name)
{
    return Folder() + "/kondiciogram-bench-" + std::to_string(::getpid()) + "-" + name;
}

const TChartCanvas& WorkedExampleCanvas()
{
    static const TChartCanvas canvas = [] {
        TChartCanvas chart;
        chart.Assign(Background());
        TInputRecord record;
        const auto calculation = Calculate(record, test::WorkedExampleFields());
        DrawResultChart(chart, *calculation, QTime(14, 5, 9));
        return chart;
    }();
    return canvas;
}

// The 8-bit ChartImage as shown on screen.
const QImage& WorkedExampleChart()
{
    static const QImage chart = WorkedExampleCanvas().ToIndexed8();
    return chart;
}

// The defaults, quality 90, baseline; libjpeg's own error handling. Into memory, then one write, which
// is quicker than libjpeg's stdio destination with its 4 KiB writes (and is what the program does).
void BareEncode(const QImage& rgb, int file)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    jpeg_mem_dest(&cinfo, &output, &outputSize);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (::write(file, output, outputSize) != static_cast<ssize_t>(outputSize))
        std::perror("bare encode: write");
    std::free(output);
}

int OpenNew(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

// Each pass saves under a new name, as the save command does unless the user agrees to replace a file.
void NewName(benchmark::State& state, const char* path)
{
    state.PauseTiming();
    ::unlink(path);
    state.ResumeTiming();
}

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

// The bare encode into a new file, forced to disk when asked; false when the file cannot be made.
bool BareEncodeToNewFile(const QImage& rgb, const std::string& path, bool sync)
{
    const int file = OpenNew(path);
    if (file < 0)
        return false;
    BareEncode(rgb, file);
    if (sync)
        ::fsync(file);
    ::close(file);
    return true;
}

// A floor with other settings or other pixels would measure another encode: its file must hold
// exactly the bytes the program writes.
bool FloorWritesTheProgramsFile(const QImage& rgb, const std::string& path)
{
    if (!BareEncodeToNewFile(rgb, path, false))
        return false;
    const std::string bytes = ReadFile(path);
    bool same = true;
    for (const QImage& chart : {WorkedExampleChart(), WorkedExampleCanvas().Pixels()}) {
        const TEncodeResult encoded = EncodeChartJpeg(chart);
        same = same && encoded.ok && bytes == encoded.jpeg.toStdString();
    }
    ::unlink(path.c_str());
    return same;
}

// The save command's work: the chart, encoded and written. Argument 32: the canvas' 32-bit surface,
// which goes to the encoder as it is; 8: the 8-bit picture of the screen, expanded row by row.
void SaveChartJpegBench(benchmark::State& state)
{
    const QImage& chart = state.range(0) == 32 ? WorkedExampleCanvas().Pixels() : WorkedExampleChart();
    const QString path = QString::fromStdString(FilePath("chart.jpg"));
    const QByteArray name = path.toLocal8Bit();
    for (auto _ : state) {
        const TSaveResult saved = SaveChartJpeg(chart, path);
        if (!saved.ok) {
            state.SkipWithError(saved.error.toStdString().c_str());
            break;
        }
        NewName(state, name.constData());
    }
}

// The floor: the same pixels as 24-bit rows, converted once outside the loop, encoded with the same
// settings straight into a new file that is opened, written and closed on every pass (no temporary
// file, no link into place). Argument fsync 1: the file forced to disk, as the save forces its own.
void BareJpegFloor(benchmark::State& state)
{
    const bool sync = state.range(0) != 0;
    const QImage rgb = WorkedExampleChart().convertToFormat(QImage::Format_RGB888);
    const std::string path = FilePath(sync ? "bare-fsync.jpg" : "bare.jpg");
    if (!FloorWritesTheProgramsFile(rgb, path)) {
        state.SkipWithError("the bare encode writes other bytes than SaveChartJpeg");
        return;
    }
    for (auto _ : state) {
        if (!BareEncodeToNewFile(rgb, path, sync)) {
            state.SkipWithError("cannot open the floor's file");
            break;
        }
        NewName(state, path.c_str());
    }
}

// The encode alone, into memory: the save without its file.
void EncodeChartJpegBench(benchmark::State& state)
{
    const QImage& chart = state.range(0) == 32 ? WorkedExampleCanvas().Pixels() : WorkedExampleChart();
    for (auto _ : state) {
        TEncodeResult encoded = EncodeChartJpeg(chart);
        benchmark::DoNotOptimize(encoded);
    }
}

// The durable floor: by hand, what a save must do to survive a crash and a power loss, with nothing else: the
// bare encode into memory, a temporary file beside the target, one write, one fsync, the rename onto the
// target's name, and the fsync of the folder.
void BareJpegDurableFloor(benchmark::State& state)
{
    const QImage rgb = WorkedExampleChart().convertToFormat(QImage::Format_RGB888);
    const std::string path = FilePath("durable.jpg");
    const std::string temporary = path + ".tmp";
    const std::string folder = Folder();
    for (auto _ : state) {
        if (!BareEncodeToNewFile(rgb, temporary, true)) {
            state.SkipWithError("cannot open the floor's temporary file");
            break;
        }
        ::rename(temporary.c_str(), path.c_str());
        const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(directory);
        ::close(directory);
        NewName(state, path.c_str());
    }
}

} // namespace

BENCHMARK(SaveChartJpegBench)->Name("SaveChartJpeg")->ArgName("bits")->Arg(32)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareJpegFloor)->ArgName("fsync")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareJpegDurableFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeChartJpegBench)
    ->Name("EncodeChartJpeg")
    ->ArgName("bits")
    ->Arg(32)
    ->Arg(8)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return kondiciogram::RunQtBenchmarks<QGuiApplication>(argc, argv);
}
