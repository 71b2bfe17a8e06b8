#!/usr/bin/python3
"""Makes the program's icon, at the sizes desktops look for, from the game's own pictures:
a face-down card with a face-up card fanned over it. Below 48 px the back card would only be
noise, so the small sizes show the face card alone.

Needs python3-pil and optipng (run with Debian's /usr/bin/python3).

    /usr/bin/python3 tools/make-icons.py     # writes packaging/icons/hicolor/<N>x<N>/apps/
"""
import sys
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))
from assetgen import pngs  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
OUT = ROOT / "packaging" / "icons" / "hicolor"
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
NAME = "card-recall.png"
MASTER = 1024


def card(path, side, angle):
    picture = Image.open(path).convert("RGBA").resize((side, side), Image.LANCZOS)
    return picture.rotate(angle, resample=Image.BICUBIC, expand=True)


def master(fanned):
    canvas = Image.new("RGBA", (MASTER, MASTER), (0, 0, 0, 0))
    if fanned:
        side = int(MASTER * 0.66)
        back = card(ASSETS / "back.png", side, 14)
        face = card(ASSETS / "faces" / "apple.png", side, -10)
        canvas.alpha_composite(back, (int(MASTER * 0.02), int(MASTER * 0.04)))
        canvas.alpha_composite(face, (MASTER - face.width - int(MASTER * 0.02), MASTER - face.height - int(MASTER * 0.03)))
    else:
        face = card(ASSETS / "faces" / "apple.png", MASTER, 0)
        canvas.alpha_composite(face, (0, 0))
    return canvas


def main():
    big, small = master(True), master(False)
    for size in SIZES:
        folder = OUT / f"{size}x{size}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        source = big if size >= 48 else small
        pngs.write(source.resize((size, size), Image.LANCZOS), folder / NAME)
        print(folder / NAME)
    return 0


if __name__ == "__main__":
    sys.exit(main())
