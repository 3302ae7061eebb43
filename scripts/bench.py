# Runs every benchmark of an existing build and prints one table, program against floor, in Markdown.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: bench.py BUILD_DIR   (`make bench` builds BUILD_DIR first and calls this)
import json
import os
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
        floor alike; the table takes their medians. The programs run one after the other."""
        print(f"running {name} {' '.join(arguments)} ...", file=sys.stderr, flush=True)
        file = os.path.join(self.work, f"{out}.json")
        subprocess.run([os.path.join(self.bin, name), "--benchmark_repetitions=10",
                        "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2",
                        "--benchmark_report_aggregates_only=true", f"--benchmark_out={file}",
                        "--benchmark_out_format=json", *arguments], env=dict(self.env, **(env or {})),
                       stdout=subprocess.DEVNULL, check=True)
        with open(file, encoding="utf-8") as results:
            self.results[out] = json.load(results)["benchmarks"]

    def median(self, out, name, field, unit):
        """The median of one benchmark: field cpu_time (the process's own CPU time, user and system) or
        real_time (wall clock), in the unit given."""
        for benchmark in self.results[out]:
            if benchmark["name"] == f"{name}_median":
                return benchmark[field] * UNITS[benchmark["time_unit"]] / UNITS[unit]
        raise LookupError(f"no {name}_median in {out}")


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
    start_ms, start_kb, start_cpu, start_runs = started["program", 1]
    bare_ms, bare_kb, bare_cpu, _ = started["bare", 1]

    median = bench.median
    years = {year: median("calc", f"FieldsToAgreement/year:{year}", "cpu_time", "ns") for year in (1880, 2000, 2030)}
    flat = max(years.values()) / min(years.values())
    save32 = median("save", "SaveChartJpeg/bits:32", "cpu_time", "us")
    save_floor = median("save", "BareJpegFloor", "cpu_time", "us")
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
            median("save", "BareJpegFloorFsync", "cpu_time", "us"), None, "us"),
        row("Save to tmpfs: SaveChartJpeg of the 8-bit picture (rows expanded through its colour table) / bare encode",
            median("save", "SaveChartJpeg/bits:8", "cpu_time", "us"), save_floor, None, "us"),
        row("Save to tmpfs, its encode alone: EncodeChartJpeg of the 32-bit picture into memory / bare encode",
            median("save", "EncodeChartJpeg/bits:32", "cpu_time", "us"), save_floor, None, "us"),
        row("Save to the build's ext4 disk, wall time: SaveChartJpeg / bare encode without fsync", disk_save,
            median("save-disk", "BareJpegFloor", "real_time", "us"), None, "us"),
        row("Save to the build's ext4 disk, wall time: SaveChartJpeg / bare encode with fsync", disk_save,
            median("save-disk", "BareJpegFloorFsync", "real_time", "us"), None, "us"),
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
        "",
        f"In-process rows: median CPU time of 10 interleaved repetitions; start-up: medians of {start_runs} "
        "interleaved runs each.",
    ]
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
