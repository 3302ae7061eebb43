#!/usr/bin/env bash
# Runs every benchmark of an existing build and prints one table, program against floor, in Markdown.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: bench.sh BUILD_DIR   (`make bench` builds BUILD_DIR first and calls this)
set -euo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
bin=$build/bin
here=$(cd "$(dirname "$0")" && pwd)
for tool in jq Xvfb; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
chmod 700 "$work"
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work
export QT_QPA_PLATFORM=offscreen

# Ten repetitions of each, interleaved at random so that a change in the machine's load falls on
# program and floor alike; the table takes their medians. The programs run one after the other.
run() {
  local name=$1 out=$2
  shift 2
  echo "running $name $* ..." >&2
  "$bin/$name" --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.2 --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/$out.json" --benchmark_out_format=json "$@" >/dev/null
}
# The median of one benchmark: FIELD cpu_time (the process's own CPU time, user and system) or
# real_time (wall clock), in the unit given (ns, us, ms).
median() {
  local file=$1 name=$2 field=$3 unit=$4
  jq -r --arg name "${name}_median" --arg field "$field" --arg unit "$unit" '
    [.benchmarks[] | select(.name == $name)][0] as $b | if $b == null then error("no \($name)") else
      $b[$field] * ({"ns": 1, "us": 1000, "ms": 1000000, "s": 1000000000}[$b.time_unit]
                    / {"ns": 1, "us": 1000, "ms": 1000000}[$unit]) end' "$work/$file.json"
}

run calc_bench calc
run chart_bench chart
run save_bench save
# The same save on the build's own disk, where an fsync waits for the device.
KONDICIOGRAM_BENCH_DIR=$build run save_bench save-disk --benchmark_filter='SaveChartJpeg/bits:32|BareJpegFloor|BareJpegDurableFloor'
run click_bench click --benchmark_min_time=0.5
echo "running the start-up comparison under Xvfb ..." >&2
startup=$(/usr/bin/python3 -B "$here/bench-startup.py" --runs 15 "$bin/wait_mapped" "$bin/kondiciogram" "$bin/bare_window")

calc1880=$(median calc FieldsToAgreement/year:1880 cpu_time ns)
calc2000=$(median calc FieldsToAgreement/year:2000 cpu_time ns)
calc2030=$(median calc FieldsToAgreement/year:2030 cpu_time ns)
chart=$(median chart DrawResultChart cpu_time us)
chartFloor=$(median chart ChartFloor cpu_time us)
save32=$(median save SaveChartJpeg/bits:32 cpu_time us)
save8=$(median save SaveChartJpeg/bits:8 cpu_time us)
saveFloor=$(median save BareJpegFloor cpu_time us)
saveFloorFsync=$(median save BareJpegFloorFsync cpu_time us)
encode=$(median save EncodeChartJpeg/bits:32 cpu_time us)
diskSave=$(median save-disk SaveChartJpeg/bits:32 real_time us)
diskFloor=$(median save-disk BareJpegFloor real_time us)
diskFloorFsync=$(median save-disk BareJpegFloorFsync real_time us)
diskFloorDurable=$(median save-disk BareJpegDurableFloor real_time us)
click=$(median click ClickToChart/manual_time real_time ms)
read -r _ _ startMs startKb startCpu startRuns < <(grep '^startup program ' <<<"$startup")
read -r _ _ bareMs bareKb bareCpu _ < <(grep '^startup bare ' <<<"$startup")

# row STEP PROGRAM FLOOR GOAL UNIT FORMAT: with a floor, the ratio; with a goal too, whether it is met.
row() {
  awk -v step="$1" -v p="$2" -v f="$3" -v goal="$4" -v unit="$5" -v fmt="$6" 'BEGIN {
    pv = sprintf(fmt, p) " " unit
    if (f == "") { printf "| %s | %s | | | |\n", step, pv; exit }
    ratio = p / f
    verdict = (goal == "") ? "" : ((ratio <= goal + 0) ? "<= " goal ": met" : "<= " goal ": missed")
    printf "| %s | %s | %s | %.3f | %s |\n", step, pv, sprintf(fmt, f) " " unit, ratio, verdict
  }'
}
flat=$(awk -v a="$calc1880" -v b="$calc2000" -v c="$calc2030" 'BEGIN {
  lo = a; hi = a; if (b < lo) lo = b; if (c < lo) lo = c; if (b > hi) hi = b; if (c > hi) hi = c
  printf "| Calculation: slowest year / fastest year | | | %.3f | <= 1.10 (no growth): %s |", hi / lo,
    (hi / lo <= 1.10) ? "met" : "missed" }')
mib() { awk -v k="$1" 'BEGIN { print k / 1024 }'; }

echo
echo "| Step | Program | Floor | Ratio | Goal |"
echo "|---|---|---|---|---|"
row "Calculation: ten field texts to TAgreementResult, first person born 1880" "$calc1880" "" "" "ns/pair" "%.0f"
row "Calculation: born 2000" "$calc2000" "" "" "ns/pair" "%.0f"
row "Calculation: born 2030" "$calc2030" "" "" "ns/pair" "%.0f"
echo "$flat"
row "Chart: background copy and DrawResultChart of a finished calculation, the picture the window shows / the same canvas calls with every value precomputed" \
  "$chart" "$chartFloor" 1.2 "us" "%.0f"
row "Save to tmpfs: SaveChartJpeg of ChartImage's 32-bit picture / bare libjpeg-turbo encode of its 24-bit rows, one write, no fsync" \
  "$save32" "$saveFloor" 1.05 "us" "%.0f"
row "Save to tmpfs: the same / bare encode, one write and fsync" "$save32" "$saveFloorFsync" "" "us" "%.0f"
row "Save to tmpfs: SaveChartJpeg of the 8-bit picture (rows expanded through its colour table) / bare encode" \
  "$save8" "$saveFloor" "" "us" "%.0f"
row "Save to tmpfs, its encode alone: EncodeChartJpeg of the 32-bit picture into memory / bare encode" "$encode" "$saveFloor" "" "us" "%.0f"
row "Save to the build's ext4 disk, wall time: SaveChartJpeg / bare encode without fsync" "$diskSave" "$diskFloor" "" "us" "%.0f"
row "Save to the build's ext4 disk, wall time: SaveChartJpeg / bare encode with fsync" "$diskSave" "$diskFloorFsync" "" "us" "%.0f"
row "Save to the build's ext4 disk, wall time: SaveChartJpeg / bare encode written durably by hand (temporary file, write, fsync, rename, folder fsync)" \
  "$diskSave" "$diskFloorDurable" 1.10 "us" "%.0f"
row "Start-up: launch to window mapped under Xvfb, median of $startRuns / bare Qt window" "$startMs" "$bareMs" 1.1 "ms" "%.1f"
row "Start-up: peak RSS, median of $startRuns / bare Qt window" "$(mib "$startKb")" "$(mib "$bareKb")" 1.1 "MiB" "%.1f"
row "Start-up: CPU time of the whole run (user and system), median / bare Qt window" "$startCpu" "$bareCpu" "" "ms" "%.1f"
row "Click to chart: Spust clicked to the chart painted into the window (offscreen), wall time" "$click" "" "" "ms" "%.2f"
echo
echo "In-process rows: median CPU time of 10 interleaved repetitions; start-up: medians of $startRuns interleaved runs each."
