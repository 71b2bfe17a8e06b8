#!/usr/bin/python3
"""Makes the browser page's icons from the program's own icon (packaging/icons, made by
tools/make-icons.py): the web app manifest's 192 and 512 px icons, a maskable 512 px icon whose
cards keep inside the safe circle a phone may cut it to, the 180 px apple-touch-icon (opaque:
iOS fills transparency with black) and the favicon (a PNG for the page, favicon.ico for the rest
of the site).

Needs python3-pil and optipng (run with Debian's /usr/bin/python3).

    /usr/bin/python3 tools/make-web-icons.py     # writes host/web/icons/ and host/web/favicon.ico
"""
import sys
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))
from assetgen import pngs  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
ICON = ROOT / "packaging" / "icons" / "hicolor" / "512x512" / "apps" / "card-recall.png"
SMALL = ROOT / "packaging" / "icons" / "hicolor" / "32x32" / "apps" / "card-recall.png"
OUT = ROOT / "host" / "web" / "icons"
# The main menu's background, top to bottom (assets/main_menu_background.png).
TOP = (40, 26, 86)
BOTTOM = (16, 62, 100)


def ground(side):
    picture = Image.new("RGBA", (side, side))
    for y in range(side):
        t = y / max(1, side - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM)) + (255,)
        picture.paste(colour, (0, y, side, y + 1))
    return picture


def on_ground(side, share):
    """The icon on the menu's background, its cards within `share` of the side."""
    picture = ground(side)
    inner = round(side * share)
    cards = Image.open(ICON).convert("RGBA").resize((inner, inner), Image.LANCZOS)
    picture.alpha_composite(cards, ((side - inner) // 2, (side - inner) // 2))
    return picture


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    icon = Image.open(ICON).convert("RGBA")
    outputs = {
        "icon-192.png": icon.resize((192, 192), Image.LANCZOS),
        "icon-512.png": icon,
        # A maskable icon's safe zone is the centre circle of 80 % of the side: the cards' corners
        # must stay inside it.
        "icon-maskable-512.png": on_ground(512, 0.56),
        "apple-touch-icon.png": on_ground(180, 0.8),
        "favicon.png": Image.open(SMALL).convert("RGBA"),
    }
    for name, picture in outputs.items():
        pngs.write(picture, OUT / name)
        print(OUT / name)
    # What a browser asks for at the site's root when a page names no icon of its own.
    ico = OUT.parent / "favicon.ico"
    Image.open(SMALL).convert("RGBA").save(ico, sizes=[(16, 16), (32, 32)])
    print(ico)
    return 0


if __name__ == "__main__":
    sys.exit(main())
