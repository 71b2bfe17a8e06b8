#!/usr/bin/python3
"""Regenerates everything under assets/ from Debian packages, then checks what it wrote.

Needs: python3-pil (run with Debian's /usr/bin/python3), fonts-noto-color-emoji,
fonts-quicksand, fonts-leckerli-one, sox, libsox-fmt-mp3, lame.

    /usr/bin/python3 tools/generate_assets.py            # everything
    /usr/bin/python3 tools/generate_assets.py --check    # only check the committed files
"""
import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from assetgen import checks, levels, licences, pictures, sheets, sounds, texts  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
TOOLS = ROOT / "tools"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only check assets/")
    parser.add_argument("--no-sounds", action="store_true", help="leave the mp3 files alone")
    args = parser.parse_args()
    if not args.check:
        pics = pictures.write(ASSETS)
        levels.write(ASSETS)
        texts.write(ASSETS)
        if not args.no_sounds:
            print("\n".join(sounds.write(ASSETS)))
        licences.write(ASSETS)
        sheets.contact_sheet(pics, TOOLS / "contact-sheet.png")
        sheets.board_mockup(pics, TOOLS / "board-4x4.png")
    report = checks.run(ASSETS)
    print(report)
    return 0


if __name__ == "__main__":
    sys.exit(main())
