"""Checks of the written assets that need the generator's tools: every picture opens in PIL,
every sound decodes in sox, the font opens, and sizes, levels and peaks are in bounds. The
C++ tests check the same files again through the game's own libraries."""
import subprocess
import xml.etree.ElementTree as ET
from pathlib import Path

from PIL import Image, ImageFont

from . import levels, sounds, texts, translations
from .pictures import CARD, FACES

BUDGET = 4 * 1024 * 1024
LEVEL_ATTRIBUTES = ("time", "timeup", "cols", "rows", "size", "back", "difficulty")


def fail(msg):
    raise SystemExit(f"check failed: {msg}")


def lame_tag(mp3: Path):
    """Encoder delay and padding from the LAME tag, the numbers a gapless decoder (mpg123, which
    the desktop mixer decodes with) trims, so the effect starts at its first sample in the game."""
    data = mp3.read_bytes()[:4096]
    i = data.find(b"LAME")
    if i < 0:
        fail(f"{mp3.name} has no LAME tag: decoders will not trim the encoder delay")
    x = data[i + 21:i + 24]
    return (x[0] << 4) | (x[1] >> 4), ((x[1] & 15) << 8) | x[2]


def check_sound(mp3: Path):
    rate = int(subprocess.run(["soxi", "-r", str(mp3)], check=True, capture_output=True,
                              text=True).stdout)
    duration = float(subprocess.run(["soxi", "-D", str(mp3)], check=True, capture_output=True,
                                    text=True).stdout)
    samples = sounds.samples(mp3)
    peak = max(abs(s) for s in samples) / 32768
    if peak >= 0.99:
        fail(f"{mp3.name} clips (peak {peak:.3f})")
    delay, padding = lame_tag(mp3)
    return duration, (f"{mp3.name}: {duration:.2f} s, {rate} Hz, {len(samples)} samples decoded, "
                      f"peak {peak:.2f}, LAME delay {delay} padding {padding}, "
                      f"{mp3.stat().st_size // 1024} KiB")


def run(assets: Path):
    lines = []
    pngs = sorted(assets.rglob("*.png"))
    # Alpha where the picture shows through, none where it is opaque: a channel of 255 only
    # costs its decode at start-up (pictures.py writes through pngs.py, which drops it).
    for p in pngs:
        with Image.open(p) as img:
            alpha = img.convert("RGBA").getchannel("A").getextrema()
            stored_alpha = img.mode in ("RGBA", "LA") or "transparency" in img.info
            if alpha == (255, 255) and stored_alpha:
                fail(f"{p} is opaque but stores alpha ({img.mode}): write it through pngs.py")
            if alpha[0] == 255 and p.parent.name == "faces":
                fail(f"{p} has no transparent corners ({img.mode})")
    sizes = {p.relative_to(assets).as_posix(): Image.open(p).size for p in pngs}
    for name in [f.file for f in FACES] + ["back.png", "yes.png", "no.png"]:
        if sizes.get(name) != (CARD, CARD):
            fail(f"{name} is {sizes.get(name)}, not the card size {CARD}")
    for name in ("pause.png", "sound.png"):
        w, h = sizes[name]
        if w != 2 * h:
            fail(f"{name} is not two square tiles")
    w, h = sizes["menu_background.png"]
    if w * 3 != h * 4:
        fail("menu_background.png is not 4:3")
    for name in ("game_background.png", "main_menu_background.png"):
        w, h = sizes[name]
        if w >= h:
            fail(f"{name} is not portrait")
    lines.append(f"{len(pngs)} pictures open in PIL, alpha stored only where they show through; cards {CARD} px")

    ImageFont.truetype(str(assets / "font" / "Bayday.ttf"), 20).getbbox("Level 12")
    lines.append("font opens")

    for plan_list, folder in ((levels.CHALLENGE, "challenge"), (levels.PRACTICE, "practice")):
        for plan in plan_list:
            root = ET.parse(assets / "levels" / folder / plan.name).getroot()
            missing = [a for a in LEVEL_ATTRIBUTES if a not in root.attrib]
            if root.tag != "level" or missing:
                fail(f"{folder}/{plan.name}: level element lacks {missing}")
            faces = [e.get("face") for e in root.iter("line")]
            for pic in faces + [root.get("back")]:
                if not (assets / pic).is_file():
                    fail(f"{folder}/{plan.name} names a missing picture {pic}")
            if not faces:
                fail(f"{folder}/{plan.name} has no face")
    lines.append("15 level files parse and name existing pictures")

    codes = ["en"] + [t.CODE for t in translations.tables()]
    shipped = sorted(p.parent.name[:-len(".lproj")] for p in assets.glob("*.lproj/Localizable.strings"))
    if shipped != sorted(codes):
        fail(f"strings files for {shipped}, tables for {codes}")
    for code in codes:
        body = (assets / f"{code}.lproj" / "Localizable.strings").read_bytes()
        if b"\r" in body:
            fail(f"{code} strings file has carriage returns")
        defined = [l.split('"')[1] for l in body.decode("utf-8").splitlines() if l.startswith('"')]
        if sorted(defined) != sorted(k for k, _ in texts.STRINGS) or len(set(defined)) != len(defined):
            fail(f"{code} strings file keys differ from the table")
    lines.append(f"{len(texts.STRINGS)} strings defined once each in {len(codes)} languages: {' '.join(codes)}")

    for mp3 in sorted((assets / "mfx").glob("*.mp3")):
        duration, text = check_sound(mp3)
        if mp3.name == "music.mp3" and not 30 <= duration <= 60:
            fail("music is not 30 to 60 s long")
        lines.append(text)

    total = sum(p.stat().st_size for p in assets.rglob("*") if p.is_file())
    if total > BUDGET:
        fail(f"assets/ is {total / 2**20:.2f} MiB, over the budget")
    lines.append(f"assets/ holds {total / 2**20:.2f} MiB")
    return "\n".join(lines)
