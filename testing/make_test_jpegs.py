# Makes the JPEG files that the preview's tests and its fuzzer's seeds are: one of each kind a picture folder holds.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: make_test_jpegs.py FOLDER          the tests' files, real sizes (several megapixels, one of 63 MB)
#        make_test_jpegs.py --seeds FOLDER  the same kinds, tiny, for the fuzzer's corpus
#
# Pillow encodes, jpegtran rewrites the scans; the rest is done on the bytes. Every file is the same on every run.
import os
import subprocess
import sys
import tempfile

from PIL import Image

# The colours of the CMYK and YCCK files' four quadrants, left to right, top to bottom, as RGB: the test reads them
# back from the file's own description (colours.txt).
QUADRANTS = [(255, 0, 0), (0, 160, 0), (0, 0, 255), (255, 255, 255)]
EXIF_ORIENTATION = 0x0112


def picture(mode, size):
    """A smooth picture with a red top-left quadrant, so that a turn or a mirror shows where the corner went."""
    width, height = size
    gradient = Image.linear_gradient("L").resize(size)
    if mode == "L":
        return gradient
    image = Image.merge("RGB", (gradient.transpose(Image.Transpose.ROTATE_90).resize(size), gradient,
                                Image.new("L", size, 200)))
    image.paste((230, 20, 20), (0, 0, max(1, width // 2), max(1, height // 2)))
    return image


def save(image, path, **options):
    image.save(path, "JPEG", quality=90, **options)


def read(path):
    with open(path, "rb") as file:
        return file.read()


def write(path, data):
    with open(path, "wb") as file:
        file.write(data)


def segments(data):
    """(offset, marker, length) of each marker segment up to the first scan's data; SOS's own segment included."""
    found = []
    at = 2
    while at + 4 <= len(data) and data[at] == 0xFF:
        marker = data[at + 1]
        length = int.from_bytes(data[at + 2:at + 4], "big")
        found.append((at, marker, length))
        if marker == 0xDA:
            break
        at += 2 + length
    return found


def spectral_only(source, path, components):
    """Progressive by spectral selection alone, every scan a first one (Ah = 0, Al = 0): libjpeg takes such a scan
    again without a warning once its band is complete."""
    script = "0" if components == 1 else "0,1,2"
    lines = [f"{script}: 0 0 0 0;"] + [f"{c}: 1 63 0 0;" for c in range(components)]
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as scans:
        scans.write("\n".join(lines) + "\n")
    try:
        subprocess.run(["jpegtran", "-scans", scans.name, "-outfile", path, source], check=True)
    finally:
        os.unlink(scans.name)


def repeat_last_scan(data, times):
    """The last scan (its SOS segment and its data, up to EOI) written `times` more times."""
    last = data.rindex(b"\xff\xda")
    end = data.rindex(b"\xff\xd9")
    return data[:end] + data[last:end] * times + data[end:]


def with_precision(data, bits):
    for at, marker, _ in segments(data):
        if marker in (0xC0, 0xC1, 0xC2):
            return data[:at + 4] + bytes([bits]) + data[at + 5:]
    raise ValueError("no frame header")


def with_adobe_transform(data, transform):
    for at, marker, _ in segments(data):
        if marker == 0xEE and data[at + 4:at + 9] == b"Adobe":
            return data[:at + 15] + bytes([transform]) + data[at + 16:]
    raise ValueError("no Adobe segment")


def ycc(red, green, blue):
    """JFIF's YCbCr of an RGB colour, as libjpeg computes it."""
    y = 0.299 * red + 0.587 * green + 0.114 * blue
    return (round(y), round(128 + (blue - y) / 1.772), round(128 + (red - y) / 1.402))


def quadrants(size, colour_of):
    width, height = size
    image = Image.new("CMYK", size)
    for i, rgb in enumerate(QUADRANTS):
        x, y = i % 2 * width // 2, i // 2 * height // 2
        image.paste(colour_of(rgb), (x, y, x + width // 2, y + height // 2))
    return image


def make(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    out = lambda name: os.path.join(folder, name)
    photo = (64, 48) if seeds else (4000, 3000)
    tiny = (64, 48) if seeds else (400, 300)

    save(picture("RGB", photo), out("baseline.jpg"))
    save(picture("RGB", photo), out("progressive.jpg"), progressive=True)
    save(picture("RGB", photo), out("progressive-444.jpg"), progressive=True, subsampling=0)
    save(picture("L", tiny), out("grey.jpg"), progressive=True)

    # Adobe's inverted CMYK: Pillow writes its CMYK so. Pure inks, K none, give the quadrants' colours as
    # C = 255 - red and so on.
    save(quadrants(tiny, lambda rgb: tuple(255 - c for c in rgb) + (0,)), out("cmyk.jpg"))
    # YCCK is CMYK whose C, M and Y are stored as the YCbCr of (255 - C, 255 - M, 255 - Y): with no ink of K, the
    # YCbCr of the quadrant's complement. Pillow writes the four values as CMYK, inverted, and Adobe's segment
    # then says YCCK (transform 2).
    ycck = quadrants(tiny, lambda rgb: tuple(255 - c for c in ycc(*(255 - v for v in rgb))) + (255 - 255,))
    save(ycck, out("ycck-plain.jpg"))
    write(out("ycck.jpg"), with_adobe_transform(read(out("ycck-plain.jpg")), 2))
    os.unlink(out("ycck-plain.jpg"))
    if not seeds:
        with open(out("colours.txt"), "w", encoding="ascii") as colours:
            colours.write("\n".join(" ".join(str(c) for c in rgb) for rgb in QUADRANTS) + "\n")

    # Each EXIF orientation, on the picture with its red corner; the seeds need one.
    for orientation in [6] if seeds else range(1, 9):
        exif = Image.Exif()
        exif[EXIF_ORIENTATION] = orientation
        save(picture("RGB", tiny), out(f"exif-{orientation}.jpg"), exif=exif.tobytes())

    # Thinner than the box's proportion: 1/400 of its width.
    save(picture("RGB", (800, 2) if seeds else (8000, 20)), out("thin.jpg"))
    # libjpeg-turbo here is built for 8-bit samples: a 12-bit frame header is refused before any data.
    write(out("12-bit.jpg"), with_precision(read(out("grey.jpg")), 12))

    # Spectral selection only, small, which the test repeats up to the scan bound and one past it.
    save(picture("RGB", tiny), out("sequential.jpg"))
    spectral_only(out("sequential.jpg"), out("spectral.jpg"), 3)
    os.unlink(out("sequential.jpg"))

    # The scan bomb: a valid grey picture whose last scan comes again and again. Flat, so that its scans of the
    # higher frequencies are a few bytes each, as in a small file that takes long to decode.
    bomb = (64, 64) if seeds else (4000, 4000)
    save(Image.new("L", bomb, 128), out("bomb-source.jpg"))
    spectral_only(out("bomb-source.jpg"), out("bomb-spectral.jpg"), 1)
    write(out("scan-bomb.jpg"), repeat_last_scan(read(out("bomb-spectral.jpg")), 20 if seeds else 2000))
    for name in ("bomb-source.jpg", "bomb-spectral.jpg"):
        os.unlink(out(name))
    if seeds:
        return

    # Large: a progressive photo whose coefficients pass the decoder's memory, a grey one of 0.75 MB or so that
    # does too, and a baseline one of the same size, which streams.
    save(picture("RGB", (8000, 6000)), out("progressive-48mp.jpg"), progressive=True)
    save(picture("L", (8000, 8000)), out("progressive-grey-64mp.jpg"), progressive=True)
    save(picture("L", (8000, 8000)), out("baseline-grey-64mp.jpg"))
    # No picture at all, as large as a file a preview reads.
    with open(out("zeros.jpg"), "wb") as zeros:
        zeros.truncate(63 * 1000 * 1000)


def main():
    arguments = sys.argv[1:]
    seeds = arguments[:1] == ["--seeds"]
    if seeds:
        arguments = arguments[1:]
    if len(arguments) != 1:
        print(__doc__ or "usage: make_test_jpegs.py [--seeds] FOLDER", file=sys.stderr)
        return 2
    make(arguments[0], seeds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
