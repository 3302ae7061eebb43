# Checks the browser build's served folder: the compressed copies, SHA256SUMS, the page, its worker and its manifest.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: web_site_check.py SITE
# SITE is build-web/site (make web); without it the check is skipped (exit 77), saying so. Every served file has
# its .gz and .br beside it, which decode to it, the .gz without a name or a time; the build's SHA256SUMS lists
# every file of the folder with its sum; the page holds the .wasm's size and the version its worker caches under;
# the worker lists every file but itself with its sum, under versions made of those sums; the manifest is Slovak,
# standalone, and its PNG icons are there in the sizes it says. Prints what it checked, or each fault.
import gzip
import hashlib
import json
import os
import re
import struct
import subprocess
import sys

from road import browser, browser_road

COMPRESSED = (".gz", ".br")
# What an installable page's manifest must say here (app/web/kondiciogram.webmanifest).
MANIFEST = {"name": "Kondiciogram", "lang": "sk", "display": "standalone", "start_url": "./"}
ICON_SIZES = ("192x192", "512x512")


def digest(data):
    return hashlib.sha256(data).hexdigest()


def read(site, name):
    with open(os.path.join(site, name), "rb") as file:
        return file.read()


def png_size(data):
    """The width and height of a PNG's IHDR, or None where data is no PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def check(site):
    faults = []
    names = sorted(os.path.relpath(os.path.join(folder, name), site)
                   for folder, _, files in os.walk(site) for name in files)
    raw = [name for name in names if not name.endswith(COMPRESSED)]

    # The copies: both beside every served file, each decoding to it; gzip's header without a name or a time.
    for name in raw:
        data = read(site, name)
        for suffix in COMPRESSED:
            if name + suffix not in names:
                faults.append(f"{name} has no {suffix} beside it")
        if name + ".gz" in names:
            packed = read(site, name + ".gz")
            flags, mtime = packed[3], struct.unpack("<I", packed[4:8])[0]
            if flags & 0x08 or mtime != 0:
                faults.append(f"{name}.gz holds a name or a time (flags {flags:#x}, time {mtime})")
            if gzip.decompress(packed) != data:
                faults.append(f"{name}.gz does not decode to {name}")
        if name + ".br" in names:
            decoded = subprocess.run(["brotli", "-d", "-c", os.path.join(site, name + ".br")], capture_output=True,
                                     check=False)
            if decoded.returncode != 0 or decoded.stdout != data:
                faults.append(f"{name}.br does not decode to {name}: {decoded.stderr.decode(errors='replace')}")
    stray = [name for name in names if name.endswith(COMPRESSED) and name[:-3] not in raw]
    if stray:
        faults.append(f"copies of nothing served: {stray}")

    # SHA256SUMS: every file of the folder, with its sum.
    listed = {}
    with open(os.path.join(os.path.dirname(site), "SHA256SUMS"), encoding="utf-8") as file:
        for line in file:
            sum_, _, name = line.rstrip("\n").partition("  ")
            listed[name] = sum_
    folder = os.path.basename(site)
    expected = {f"{folder}/{name}": digest(read(site, name)) for name in names}
    if listed != expected:
        faults.append(f"SHA256SUMS does not list the folder's files with their sums: only listed "
                      f"{sorted(set(listed) - set(expected))}, not listed {sorted(set(expected) - set(listed))}, "
                      f"other sums {sorted(n for n in set(listed) & set(expected) if listed[n] != expected[n])}")

    # The page: the .wasm's decoded size, and the version of its files.
    page = read(site, "index.html").decode()
    size = re.search(r"var WASM_SIZE = (\d+);", page)
    version = re.search(r'var VERSION = "([0-9a-f]{16})";', page)
    wasm = [name for name in raw if name.endswith(".wasm")]
    if len(wasm) != 1 or not size or int(size.group(1)) != os.path.getsize(os.path.join(site, wasm[0])):
        faults.append(f"the page does not hold the size of the one .wasm {wasm}: {size.group(1) if size else None}")
    if not version or f'src="qtloader.js?v={version.group(1)}"' not in page:
        faults.append("the page does not ask for its files with its version")

    # The worker: every file but itself, with its sum; its versions made of those sums.
    files, (files_version, cache_version) = browser_road.worker_files(read(site, "service-worker.js").decode())
    sums = dict(files)
    if sums != {name: digest(read(site, name)) for name in raw if name != "service-worker.js"}:
        faults.append(f"the worker's files are not the folder's, with their sums: {sorted(sums)}")
    made = "".join(f"{sum_}  {name}\n" for name, sum_ in files if name != "index.html")
    if not version or files_version != version.group(1) or files_version != digest(made.encode())[:16]:
        faults.append("the worker's files version is not the page's, or not made of the files' sums")
    if cache_version != digest("".join(f"{sum_}  {name}\n" for name, sum_ in files).encode())[:16]:
        faults.append("the worker's cache version is not made of its files' sums")

    # The manifest, and the icons it names.
    manifest = json.loads(read(site, "kondiciogram.webmanifest"))
    wrong = {key: manifest.get(key) for key, value in MANIFEST.items() if manifest.get(key) != value}
    if wrong:
        faults.append(f"the manifest says {wrong}")
    shown = {}
    for icon in manifest.get("icons", []):
        if icon.get("type") == "image/png":
            size = png_size(read(site, icon["src"])) if icon["src"] in raw else None
            shown[icon["sizes"]] = size and f"{size[0]}x{size[1]}"
    if any(shown.get(sizes) != sizes for sizes in ICON_SIZES):
        faults.append(f"the manifest's PNG icons are not there in their sizes: {shown}")
    print(f"checked {len(raw)} served files, each with its .gz and .br, {len(listed)} lines of SHA256SUMS, the page, "
          f"its worker ({len(files)} files) and the manifest", flush=True)
    return faults


def main():
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} SITE", file=sys.stderr)
        return 2
    site = os.path.abspath(sys.argv[1])
    try:
        browser.skip_without_site(site)
    except browser.Skip as reason:
        print(f"SKIPPED: {reason}", flush=True)
        return 77
    faults = check(site)
    for fault in faults:
        print(f"FAILED: {fault}", flush=True)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
