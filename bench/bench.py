# Runs every benchmark of an existing build and prints one table, program against floor, in Markdown.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: bench.py BUILD_DIR   (`make bench` builds BUILD_DIR first and calls this)
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# A time unit in nanoseconds.
UNITS = {"ns": 1, "us": 1_000, "ms": 1_000_000, "s": 1_000_000_000}


class Bench:
    def __init__(self, build, work):
        self.bin = os.path.join(build, "bin")
        self.build = build
        self.work = work
        self.env = dict(os.environ, XDG_RUNTIME_DIR=work, QT_QPA_PLATFORM="offscreen")
        self.results = {}

    def run(self, name, out, *arguments, env=None):
        """Ten repetitions, interleaved at random so that a change in the machine's load falls on program and
        floor alike; the table takes their medians. The programs run one after the other. Returns the program's
        standard error."""
        print(f"running {name} {' '.join(arguments)} ...", file=sys.stderr, flush=True)
        file = os.path.join(self.work, f"{out}.json")
        run = subprocess.run([os.path.join(self.bin, name), "--benchmark_repetitions=10",
                              "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2",
                              "--benchmark_report_aggregates_only=true", f"--benchmark_out={file}",
                              "--benchmark_out_format=json", *arguments], env=dict(self.env, **(env or {})),
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=False)
        if run.returncode != 0:
            sys.stderr.write(run.stderr)
            raise subprocess.CalledProcessError(run.returncode, name)
        with open(file, encoding="utf-8") as results:
            self.results[out] = json.load(results)["benchmarks"]
        return run.stderr

    def median(self, out, name, field, unit):
        """The median of one benchmark: field cpu_time (the process's own CPU time, user and system) or
        real_time (wall clock), in the unit given."""
        for benchmark in self.results[out]:
            if benchmark["name"] == f"{name}_median":
                return benchmark[field] * UNITS[benchmark["time_unit"]] / UNITS[unit]
        raise LookupError(f"no {name}_median in {out}")

    def counter(self, out, name, field, aggregate="median"):
        """A counter of one benchmark, as aggregated over its repetitions."""
        for benchmark in self.results[out]:
            if benchmark["name"] == f"{name}_{aggregate}":
                return benchmark[field]
        raise LookupError(f"no {name}_{aggregate} in {out}")


def row(step, program, floor=None, goal=None, unit="", digits=0):
    """With a floor, the ratio; with a goal too (as the table shows it), whether it is met."""
    shown = f"{program:.{digits}f} {unit}"
    if floor is None:
        return f"| {step} | {shown} | | | |"
    ratio = program / floor
    verdict = "" if goal is None else f"<= {goal}: {'met' if ratio <= float(goal) else 'missed'}"
    return f"| {step} | {shown} | {floor:.{digits}f} {unit} | {ratio:.3f} | {verdict} |"


# One frame of a 60 Hz screen, in ms: what a step the user waits for on screen must fit in.
FRAME_MS = 1000 / 60


def frame_row(step, ms):
    """A step against one frame."""
    return f"| {step} | {ms:.2f} ms | | | <= {FRAME_MS:.1f} ms: {'met' if ms <= FRAME_MS else 'missed'} |"


# The files of the preview's benchmark (bench/preview_bench.cpp, its TableFiles, in that order), and each one's goal
# from its selection to the pane's answer, in ms.
PREVIEW_FILES = ["chart.jpg", "baseline.jpg", "progressive.jpg", "progressive-48mp.jpg", "progressive-grey-64mp.jpg",
                 "scan-bomb.jpg", "zeros.jpg"]
PREVIEW_GOALS = {"baseline.jpg": 150, "progressive.jpg": 400}
PREVIEW_KINDS = {"chart.jpg": "a saved chart", "baseline.jpg": "a 12-MP baseline photo",
                 "progressive.jpg": "a 12-MP progressive photo", "progressive-48mp.jpg": "a 48-MP progressive photo",
                 "progressive-grey-64mp.jpg": "a 64-MP progressive grey picture",
                 "scan-bomb.jpg": "its last scan 2 000 times more (16 MP)", "zeros.jpg": "63 MB of zeros named .jpg"}


def preview_results(bench, peaks, stderr):
    """The preview's rows of the main table, and a table of its own with a row for each file."""
    rows = []
    table = ["", "| file | preview | selection to the pane's answer | the window's thread, longest in one go | "
             "a preview's peak memory, fresh process |", "|---|---|---:|---:|---:|"]
    busiest = 0.0
    for index, name in enumerate(PREVIEW_FILES):
        benchmark = f"PreviewOfFile/file:{index}/manual_time"
        ready = bench.median("preview", benchmark, "real_time", "ms")
        busy = bench.counter("preview", benchmark, "busy_ms")
        busiest = max(busiest, busy)
        goal = PREVIEW_GOALS.get(name)
        if goal is not None:
            rows.append(f"| Save dialog's preview: {PREVIEW_KINDS[name]} selected to its picture shown, wall time | "
                        f"{ready:.0f} ms | | | <= {goal} ms: {'met' if ready <= goal else 'missed'} |")
        peak = peaks.get(name, "")
        # The chart has no file in the folder: the benchmark writes it, and it is shown as before.
        shown = "nothing" if ": nothing " in peak else "shown"
        grew = peak.split("peak grew by ")[1].split(" kB")[0] if "peak grew by " in peak else ""
        table.append(f"| {PREVIEW_KINDS[name]} | {shown} | {ready:.0f} ms | {busy:.1f} ms | "
                     f"{int(grew) / 1000:.1f} MB |" if grew else
                     f"| {PREVIEW_KINDS[name]} | {shown} | {ready:.0f} ms | {busy:.1f} ms | |")
    rows.append(f"| Save dialog's preview: the most the window's thread worked in one go (CPU time) while a file of the "
                f"table below was previewed | {busiest:.1f} ms | | | <= {FRAME_MS:.1f} ms: "
                f"{'met' if busiest <= FRAME_MS else 'missed'} |")
    for line in stderr.splitlines():
        memory = re.match(r"memory: (\d+) kB before the first dialog, (\d+) kB at the peak", line)
        if memory:
            before, peak = int(memory[1]), int(memory[2])
            rows.append(f"| Save dialog: the benchmark's peak memory above its size before its first dialog, every "
                        f"dialog and preview above included | {(peak - before) / 1024:.1f} MiB | | | <= 100 MB: "
                        f"{'met' if (peak - before) * 1024 <= 100_000_000 else 'missed'} |")
    table.append("")
    table.append("Medians of 10 interleaved repetitions; the window's thread: each repetition's longest stretch of its "
                 "own CPU time in one pass of the event loop, the median of them; memory: preview_peak, VmHWM's growth "
                 "over the preview of one file in a process of its own.")
    return rows, table


def main():
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} BUILD_DIR", file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    missing = [tool for tool in ("Xvfb",) if shutil.which(tool) is None]
    if missing:
        print(f"missing {', '.join(missing)} (scripts/install-deps.sh installs it)", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o700)
        bench = Bench(build, work)
        bench.run("calc_bench", "calc")
        bench.run("chart_bench", "chart")
        bench.run("save_bench", "save")
        # The same save on the build's own disk, where an fsync waits for the device.
        bench.run("save_bench", "save-disk", "--benchmark_filter=SaveChartJpeg/bits:32|BareJpegFloor|BareJpegDurableFloor",
                  env={"KONDICIOGRAM_BENCH_DIR": build})
        bench.run("click_bench", "click", "--benchmark_min_time=0.5")
        # The save dialog's preview, over the files that make_test_jpegs.py makes: a picture folder's kinds.
        print("making the preview's picture folder ...", file=sys.stderr, flush=True)
        jpegs = os.path.join(work, "jpegs")
        subprocess.run([sys.executable, "-B", os.path.join(HERE, "..", "testing", "make_test_jpegs.py"), jpegs],
                       check=True)
        preview_memory = bench.run("preview_bench", "preview", env={"KONDICIOGRAM_TEST_JPEGS": jpegs})
        peaks = {}
        for name in PREVIEW_FILES:
            if name != "chart.jpg":
                peaks[name] = subprocess.run([os.path.join(bench.bin, "preview_peak"), os.path.join(jpegs, name)],
                                             stdout=subprocess.PIPE, text=True, check=True).stdout
        started = {}
        for scale in (1, 2):
            print(f"running the start-up comparison under Xvfb at scale {scale} ...", file=sys.stderr, flush=True)
            startup = subprocess.run([sys.executable, "-B", os.path.join(HERE, "bench-startup.py"), "--runs", "15",
                                      "--scale", str(scale), os.path.join(bench.bin, "wait_mapped"),
                                      os.path.join(bench.bin, "kondiciogram"), os.path.join(bench.bin, "bare_window")],
                                     env=bench.env, stdout=subprocess.PIPE, text=True, check=True).stdout
            for line in startup.splitlines():
                words = line.split()
                if len(words) == 6 and words[0] == "startup":
                    started[words[1], scale] = [float(word) for word in words[2:5]] + [int(words[5])]
    preview_rows, preview_table = preview_results(bench, peaks, preview_memory)
    start_ms, start_kb, start_cpu, start_runs = started["program", 1]
    bare_ms, bare_kb, bare_cpu, _ = started["bare", 1]

    median = bench.median
    years = {year: median("calc", f"FieldsToAgreement/year:{year}", "cpu_time", "ns") for year in (1880, 2000, 2030)}
    flat = max(years.values()) / min(years.values())
    save32 = median("save", "SaveChartJpeg/bits:32", "cpu_time", "us")
    save_floor = median("save", "BareJpegFloor/fsync:0", "cpu_time", "us")
    disk_save = median("save-disk", "SaveChartJpeg/bits:32", "real_time", "us")
    lines = [
        "",
        "| Step | Program | Floor | Ratio | Goal |",
        "|---|---|---|---|---|",
        row("Calculation: ten field texts to TAgreementResult, first person born 1880", years[1880], unit="ns/pair"),
        row("Calculation: born 2000", years[2000], unit="ns/pair"),
        row("Calculation: born 2030", years[2030], unit="ns/pair"),
        f"| Calculation: slowest year / fastest year | | | {flat:.3f} | <= 1.10 (no growth): "
        f"{'met' if flat <= 1.10 else 'missed'} |",
        row("Chart: background copy and DrawResultChart of a finished calculation, the picture the window shows / "
            "the same canvas calls with every value precomputed", median("chart", "DrawResultChart", "cpu_time", "us"),
            median("chart", "ChartFloor", "cpu_time", "us"), "1.2", "us"),
        row("Save to tmpfs: SaveChartJpeg of ChartImage's 32-bit picture / bare libjpeg-turbo encode of its 24-bit "
            "rows, one write, no fsync", save32, save_floor, "1.05", "us"),
        row("Save to tmpfs: the same / bare encode, one write and fsync", save32,
            median("save", "BareJpegFloor/fsync:1", "cpu_time", "us"), None, "us"),
        row("Save to tmpfs: SaveChartJpeg of the 8-bit picture (rows expanded through its colour table) / bare encode",
            median("save", "SaveChartJpeg/bits:8", "cpu_time", "us"), save_floor, None, "us"),
        row("Save to tmpfs, its encode alone: EncodeChartJpeg of the 32-bit picture into memory / bare encode",
            median("save", "EncodeChartJpeg/bits:32", "cpu_time", "us"), save_floor, None, "us"),
        row("Save to the build's ext4 disk, wall time: SaveChartJpeg / bare encode without fsync", disk_save,
            median("save-disk", "BareJpegFloor/fsync:0", "real_time", "us"), None, "us"),
        row("Save to the build's ext4 disk, wall time: SaveChartJpeg / bare encode with fsync", disk_save,
            median("save-disk", "BareJpegFloor/fsync:1", "real_time", "us"), None, "us"),
        row("Save to the build's ext4 disk, wall time: SaveChartJpeg / bare encode written durably by hand "
            "(temporary file, write, fsync, rename, folder fsync)", disk_save,
            median("save-disk", "BareJpegDurableFloor", "real_time", "us"), "1.10", "us"),
        row(f"Start-up: launch to window mapped under Xvfb, median of {start_runs} / bare Qt window", start_ms, bare_ms,
            "1.1", "ms", 1),
        row(f"Start-up: peak RSS, median of {start_runs} / bare Qt window", start_kb / 1024, bare_kb / 1024, "1.1", "MiB",
            1),
        row("Start-up: CPU time of the whole run (user and system), median / bare Qt window", start_cpu, bare_cpu, None,
            "ms", 1),
        row("Start-up at 200 % (Qt's scale factor 2): launch to window mapped under Xvfb / bare Qt window at 200 %",
            started["program", 2][0], started["bare", 2][0], "1.05", "ms", 1),
        row("Click to chart: Spust clicked to the chart painted into the window (offscreen), wall time",
            median("click", "ClickToChart/percent:100/manual_time", "real_time", "ms"), unit="ms", digits=2),
        frame_row("Click to chart on a screen of 200 % (offscreen), drawn at its density, wall time",
                  median("click", "ClickToChart/percent:200/manual_time", "real_time", "ms")),
        frame_row("The window moved to a screen of 200 %: the chart painted again at its density, wall time",
                  median("click", "MoveToScreen/percent:200/manual_time", "real_time", "ms")),
        frame_row("The window moved back to a screen of 100 %: the chart painted again, wall time",
                  median("click", "MoveToScreen/percent:100/manual_time", "real_time", "ms")),
        row("Save dialog: a key's step over a folder of 1000 charts until the list is repainted (offscreen), wall "
            "time, with the preview pane / the same dialog without it",
            median("preview", "StepOverCharts/pane:1/manual_time", "real_time", "ms"),
            median("preview", "StepOverCharts/pane:0/manual_time", "real_time", "ms"), "1.10", "ms", 2),
        row("Save dialog: the same step, the window's thread's own CPU time, with the pane / without it",
            bench.counter("preview", "StepOverCharts/pane:1/manual_time", "thread_cpu_ms"),
            bench.counter("preview", "StepOverCharts/pane:0/manual_time", "thread_cpu_ms"), "1.10", "ms", 2),
        *preview_rows,
        "",
        f"In-process rows: median CPU time of 10 interleaved repetitions; start-up: medians of {start_runs} "
        "interleaved runs each.",
    ]
    lines += preview_table
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
