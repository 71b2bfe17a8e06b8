"""assets/LICENSES.md: where every shipped file comes from."""
from pathlib import Path

from .pictures import FACES


def write(assets: Path):
    faces = ", ".join(f"`{f.file}` (U+{'+'.join(f'{ord(c):04X}' for c in f.char if ord(c) != 0xFE0F)})"
                      for f in FACES)
    text = f"""# Sources and licences of the assets

Everything here is made by `tools/generate_assets.py` from Debian packages; the versions are
those of Debian 12 (bookworm).

| files | source | licence |
|---|---|---|
| `faces/*.png` | glyphs of Noto Color Emoji (Debian `fonts-noto-color-emoji` 2.042), Copyright 2013-2017 Google Inc., rendered with PIL, scaled and put on a card drawn by the generator | Apache-2.0 (the emoji images); credit: "Noto Emoji" |
| `main_menu_background.png` | drawn by the generator; holds three of the cards above (Noto Emoji, Apache-2.0) and the title set in Leckerli One (Debian `fonts-leckerli-one`, Gesine Todt, SIL OFL 1.1; the licence does not extend to pictures made with a font) | Apache-2.0 for the emoji parts, otherwise same as the game |
| `back.png`, `yes.png`, `no.png`, `fire.png`, `pause.png`, `sound.png`, `close.png`, `game_background.png`, `menu_background.png` | drawn by the generator with PIL | same as the game |
| `font/Bayday.ttf` | `Quicksand-Bold.ttf` of Debian `fonts-quicksand` 0.2016, unmodified, renamed to the file name the game opens; Copyright 2011 The Quicksand Project Authors | SIL Open Font License 1.1, full text in `font/Quicksand-OFL.txt` |
| `mfx/*.mp3` | synthesised by the generator with SoX 14.4.2, encoded with LAME 3.100 | same as the game |
| `levels/**/*.xml`, `levels/README.md` | written by the generator | same as the game |
| `*.lproj/Localizable.strings` | written by the generator (English from `tools/assetgen/texts.py`, the other languages from `tools/assetgen/translations/`, translated for the game) | same as the game |

The Apache License 2.0 is at /usr/share/common-licenses/Apache-2.0 on Debian and at
https://www.apache.org/licenses/LICENSE-2.0.

Faces and the code points they show: {faces}.
"""
    (assets / "LICENSES.md").write_text(text, encoding="utf-8")
