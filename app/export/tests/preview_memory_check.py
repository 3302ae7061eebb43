# Runs preview_peak once for each JPEG of a folder, each in a fresh process, which fails where the preview's peak
# memory passed its bound; skipped (77) where every run says its build cannot tell. Usage:
# preview_memory_check.py PREVIEW_PEAK FOLDER
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import subprocess
import sys

SKIPPED = 77


def main():
    if len(sys.argv) != 3:
        print(f"usage: {sys.argv[0]} PREVIEW_PEAK FOLDER", file=sys.stderr)
        return 2
    helper, folder = sys.argv[1:]
    files = sorted(name for name in os.listdir(folder) if name.endswith(".jpg"))
    if not files:
        print(f"no .jpg in {folder}", file=sys.stderr)
        return 1
    failed = skipped = 0
    for name in files:
        run = subprocess.run([helper, os.path.join(folder, name)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True, timeout=300, check=False)
        print(run.stdout.rstrip())
        skipped += run.returncode == SKIPPED
        failed += run.returncode not in (0, SKIPPED)
    if skipped == len(files):
        print("SKIPPED: a build with AddressSanitizer, whose allocator sets the peak, not the preview")
        return SKIPPED
    print(f"{len(files) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
