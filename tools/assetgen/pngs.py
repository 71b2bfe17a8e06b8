"""Writes a picture as a PNG file that decodes to exactly its pixels, as small and as fast to
decode as a lossless encoder finds: PIL's encoding, then optipng's (Debian's optipng), which tries
the filters and zlib settings and stores an opaque picture without its alpha channel. The main
menu's 720 x 1200 background is decoded while the game starts, and so is each background a
level shows: for those it chooses filter 0 and RGB, which libpng decodes in about a third of the
time of the adaptive-filtered RGBA that PIL writes, and which is the smallest too. The same
picture gives the same bytes, so a rerun leaves the files as they are."""
import subprocess
from pathlib import Path

from PIL import Image

OPTIPNG = ("optipng", "-quiet", "-o2")


def rgba(picture: Image.Image) -> bytes:
    return picture.convert("RGBA").tobytes()


def write(img: Image.Image, path: Path):
    path.parent.mkdir(parents=True, exist_ok=True)
    img.save(path, optimize=True)
    subprocess.run([*OPTIPNG, str(path)], check=True)
    with Image.open(path) as written:
        if written.size != img.size or rgba(written) != rgba(img):
            raise SystemExit(f"{path}: optipng changed the pixels")
