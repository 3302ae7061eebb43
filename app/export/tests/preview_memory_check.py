# Runs preview_peak once for each JPEG of a folder, each in a fresh process, which fails where the preview's peak
# memory passed its bound. Usage: preview_memory_check.py PREVIEW_PEAK FOLDER
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import subprocess
import sys


def main():
    if len(sys.argv) != 3:
        print(f"usage: {sys.argv[0]} PREVIEW_PEAK FOLDER", file=sys.stderr)
        return 2
    helper, folder = sys.argv[1:]
    files = sorted(name for name in os.listdir(folder) if name.endswith(".jpg"))
    if not files:
        print(f"no .jpg in {folder}", file=sys.stderr)
        return 1
    failed = 0
    for name in files:
        run = subprocess.run([helper, os.path.join(folder, name)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True, timeout=60, check=False)
        print(run.stdout.rstrip())
        failed += run.returncode != 0
    print(f"{len(files) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
