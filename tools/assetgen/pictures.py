"""Card faces, back, marks, buttons, glow and backgrounds, drawn with PIL.

Vector shapes are drawn at four times their size and shrunk with a Lanczos filter, which is the
cheapest way to get smooth edges out of PIL. Faces are glyphs of Debian's Noto Color Emoji.
"""
import math
import random
from dataclasses import dataclass
from pathlib import Path

from PIL import Image, ImageDraw, ImageFilter, ImageFont

from . import pngs

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
TITLE_FONT = "/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf"
# The bitmap strikes of the emoji font exist at this one size only.
EMOJI_SIZE = 109

CARD = 256          # faces, back and marks share this pixel size (the card centres on it)
TILE = 128          # one look of a button
SS = 4              # supersampling factor for vector drawing
FACE_FILL = 0.70    # share of the card side the picture may take

CREAM = (252, 248, 238, 255)
CREAM_EDGE = (214, 200, 172, 255)
NAVY = (30, 38, 92)
ORANGE = (255, 140, 26, 255)
ORANGE_DARK = (196, 88, 8, 255)
WHITE = (255, 255, 255, 255)


@dataclass(frozen=True)
class Face:
    name: str
    char: str

    @property
    def file(self):
        return f"faces/{self.name}.png"


# Chosen by outline, not by colour: each one stays recognisable as a grey silhouette at the
# size of a task card (see the grey row of tools/contact-sheet.png).
FACES = [
    Face("apple", "\U0001F34E"),
    Face("banana", "\U0001F34C"),
    Face("star", "\u2B50"),
    Face("moon", "\U0001F319"),
    Face("key", "\U0001F511"),
    Face("anchor", "\u2693"),
    Face("bell", "\U0001F514"),
    Face("fish", "\U0001F41F"),
    Face("butterfly", "\U0001F98B"),
    Face("rocket", "\U0001F680"),
    Face("cactus", "\U0001F335"),
    Face("mushroom", "\U0001F344"),
    Face("snail", "\U0001F40C"),
    Face("octopus", "\U0001F419"),
    Face("guitar", "\U0001F3B8"),
    Face("bulb", "\U0001F4A1"),
    Face("house", "\U0001F3E0"),
    Face("crown", "\U0001F451"),
    Face("cherries", "\U0001F352"),
    Face("scissors", "\u2702\uFE0F"),
]


def canvas(w, h):
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def shrink(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def card_base(fill=CREAM, edge=CREAM_EDGE):
    img = canvas(CARD, CARD)
    d = ImageDraw.Draw(img)
    n = CARD * SS
    border = 6 * SS
    d.rounded_rectangle((0, 0, n - 1, n - 1), radius=34 * SS, fill=edge)
    d.rounded_rectangle((border, border, n - 1 - border, n - 1 - border),
                        radius=28 * SS, fill=fill)
    return img


def emoji(char):
    font = ImageFont.truetype(EMOJI_FONT, EMOJI_SIZE)
    img = Image.new("RGBA", (EMOJI_SIZE * 2, EMOJI_SIZE * 2), (0, 0, 0, 0))
    ImageDraw.Draw(img).text((EMOJI_SIZE // 4, EMOJI_SIZE // 4), char, font=font,
                             embedded_color=True)
    box = img.getbbox()
    if box is None:
        raise SystemExit(f"the emoji font has no picture for {char!r}")
    return img.crop(box)


def face(f):
    card = shrink(card_base(), CARD, CARD)
    glyph = emoji(f.char)
    side = round(CARD * FACE_FILL)
    k = side / max(glyph.size)
    glyph = glyph.resize((max(1, round(glyph.width * k)), max(1, round(glyph.height * k))),
                         Image.LANCZOS)
    # A thin dark rim around the silhouette: pale pictures (star, moon, banana) would otherwise
    # nearly vanish into the cream card for anyone who tells them apart by brightness alone.
    pad = 8
    alpha = Image.new("L", (glyph.width + 2 * pad, glyph.height + 2 * pad), 0)
    alpha.paste(glyph.getchannel("A"), (pad, pad))
    rim_alpha = alpha.filter(ImageFilter.MaxFilter(7)).filter(ImageFilter.GaussianBlur(1.2))
    rim = Image.new("RGBA", alpha.size, (70, 56, 40, 0))
    rim.putalpha(rim_alpha.point(lambda v: v * 200 // 255))
    x, y = (CARD - glyph.width) // 2, (CARD - glyph.height) // 2
    card.alpha_composite(rim, (x - pad, y - pad))
    card.alpha_composite(glyph, (x, y))
    return card


def back():
    n = CARD * SS
    img = card_base(fill=(52, 84, 178, 255), edge=(250, 250, 255, 255))
    pattern = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(pattern)
    step = 32 * SS
    for i in range(-8, 9):
        for j in range(-8, 9):
            cx, cy = n / 2 + (i + j) * step / 2, n / 2 + (i - j) * step / 2
            r = step * 0.42
            d.polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)],
                      fill=(70, 110, 210, 255) if (i + j) % 2 else (44, 72, 160, 255))
    # The pattern stays inside the card's rounded fill, leaving the white rim clean.
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((16 * SS, 16 * SS, n - 1 - 16 * SS, n - 1 - 16 * SS),
                                           radius=22 * SS, fill=255)
    img.paste(pattern, (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((16 * SS, 16 * SS, n - 1 - 16 * SS, n - 1 - 16 * SS), radius=22 * SS,
                        outline=(255, 214, 90, 255), width=4 * SS)
    c, r = n / 2, 54 * SS
    d.ellipse((c - r, c - r, c + r, c + r), fill=(255, 214, 90, 255))
    d.ellipse((c - r + 8 * SS, c - r + 8 * SS, c + r - 8 * SS, c + r - 8 * SS),
              fill=(52, 84, 178, 255))
    star(d, c, c, 36 * SS, 15 * SS, (255, 214, 90, 255))
    return shrink(img, CARD, CARD)


def star(d, cx, cy, outer, inner, fill, points=5):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d.polygon(pts, fill=fill)


def thick_line(d, pts, width, fill):
    d.line(pts, fill=fill, width=round(width), joint="curve")
    r = width / 2
    for x, y in (pts[0], pts[-1]):
        d.ellipse((x - r, y - r, x + r, y + r), fill=fill)


def cross(d, cx, cy, half, width, fill):
    thick_line(d, [(cx - half, cy - half), (cx + half, cy + half)], width, fill)
    thick_line(d, [(cx - half, cy + half), (cx + half, cy - half)], width, fill)


def yes_mark():
    img = card_base()
    d = ImageDraw.Draw(img)
    c, r = CARD * SS / 2, 92 * SS
    d.ellipse((c - r, c - r, c + r, c + r), fill=(34, 150, 64, 255))
    thick_line(d, [(c - 48 * SS, c + 2 * SS), (c - 12 * SS, c + 38 * SS), (c + 52 * SS, c - 36 * SS)],
               26 * SS, WHITE)
    return shrink(img, CARD, CARD)


def no_mark():
    img = card_base()
    d = ImageDraw.Draw(img)
    c, r = CARD * SS / 2, 92 * SS
    # An octagon, not a circle: the wrong mark differs from the right one in outline too.
    pts = [(c + r * math.cos(math.pi / 8 + i * math.pi / 4),
            c + r * math.sin(math.pi / 8 + i * math.pi / 4)) for i in range(8)]
    d.polygon(pts, fill=(206, 38, 38, 255))
    cross(d, c, c, 40 * SS, 26 * SS, WHITE)
    return shrink(img, CARD, CARD)


def fire():
    """A white glow whose colour and alpha both fall off, so it stays soft and round whether the
    engine adds colour × alpha or premultiplied colour."""
    size = 64
    img = Image.new("RGBA", (size, size))
    px = img.load()
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            r = math.hypot(x - c, y - c) / (size / 2)
            v = 0.0 if r >= 1 else (1 - r * r) ** 2
            a = round(255 * v)
            px[x, y] = (a, a, a, a)
    return img


def round_button(draw_icon, fill, pressed):
    img = canvas(TILE, TILE)
    d = ImageDraw.Draw(img)
    c = TILE * SS / 2
    r = (58 if not pressed else 54) * SS
    d.ellipse((c - r, c - r + 3 * SS, c + r, c + r + 3 * SS), fill=(0, 0, 0, 90))
    d.ellipse((c - r, c - r, c + r, c + r), fill=WHITE)
    r2 = r - 6 * SS
    d.ellipse((c - r2, c - r2, c + r2, c + r2), fill=fill)
    draw_icon(d, c, (r2 / (52 * SS)))
    return shrink(img, TILE, TILE)


def tiles(*looks):
    img = Image.new("RGBA", (TILE * len(looks), TILE), (0, 0, 0, 0))
    for i, look in enumerate(looks):
        img.alpha_composite(look, (i * TILE, 0))
    return img


def pause_icon(d, c, k):
    w, h, gap = 12 * SS * k, 44 * SS * k, 9 * SS * k
    for x in (c - gap - w, c + gap):
        d.rounded_rectangle((x, c - h / 2, x + w, c + h / 2), radius=4 * SS * k, fill=WHITE)


def speaker(d, c, k):
    x0 = c - 30 * SS * k
    d.rectangle((x0, c - 10 * SS * k, x0 + 14 * SS * k, c + 10 * SS * k), fill=WHITE)
    d.polygon([(x0 + 12 * SS * k, c - 10 * SS * k), (x0 + 32 * SS * k, c - 26 * SS * k),
               (x0 + 32 * SS * k, c + 26 * SS * k), (x0 + 12 * SS * k, c + 10 * SS * k)], fill=WHITE)


def sound_on_icon(d, c, k):
    speaker(d, c, k)
    for r in (14, 26):
        rr = r * SS * k
        cx = c + 6 * SS * k
        d.arc((cx - rr, c - rr, cx + rr, c + rr), -50, 50, fill=WHITE, width=round(6 * SS * k))


def sound_off_icon(d, c, k):
    speaker(d, c, k)
    cross(d, c + 20 * SS * k, c, 10 * SS * k, 7 * SS * k, WHITE)


def close_icon(d, c, k):
    cross(d, c, c, 22 * SS * k, 14 * SS * k, WHITE)


def pause_png():
    return tiles(round_button(pause_icon, ORANGE, False), round_button(pause_icon, ORANGE_DARK, True))


def sound_png():
    # Off is drawn grey as well as crossed, so the state reads without colour vision too.
    return tiles(round_button(sound_on_icon, ORANGE, False),
                 round_button(sound_off_icon, (120, 120, 132, 255), False))


def close_png():
    return round_button(close_icon, ORANGE, False)


# Backgrounds are stretched to the screen; 3:5 sits between the 2:3 and 9:16 phones, so no
# screen distorts them by more than about 10 %.
BG_W, BG_H = 720, 1200


def gradient(w, h, top, bottom):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / (h - 1)
        d.line([(0, y), (w, y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    return img


def scattered_cards(img, seed, count, alpha):
    """Faint tilted card outlines: texture without stealing attention from the real cards."""
    rnd = random.Random(seed)
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    for _ in range(count):
        side = rnd.randint(60, 130)
        tile = Image.new("RGBA", (side, side), (0, 0, 0, 0))
        ImageDraw.Draw(tile).rounded_rectangle((0, 0, side - 1, side - 1), radius=side // 7,
                                               outline=(255, 255, 255, alpha), width=3)
        tile = tile.rotate(rnd.uniform(-35, 35), resample=Image.BICUBIC, expand=True)
        layer.alpha_composite(tile, (rnd.randint(-40, img.width - 40), rnd.randint(-40, img.height - 40)))
    img.alpha_composite(layer)
    return img


def game_background():
    img = gradient(BG_W, BG_H, (24, 30, 70), (16, 62, 92))
    return scattered_cards(img, 7, 26, 20)


def main_menu_background(face_pictures, back_picture):
    img = gradient(BG_W, BG_H, (40, 26, 86), (16, 62, 100))
    img = scattered_cards(img, 11, 22, 18)
    # The title sits in the top fifth; the menu column is centred on the screen, and the sound
    # toggle owns the lower right corner, so the fan of cards keeps to the lower left. The game
    # covers the screen with the picture and cuts what overflows from both sides: on a phone as
    # tall as 9 x 19.5 only the middle 77 % of the width shows, so title and fan stay inside it.
    text = "Card Recall"
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    size = 150
    while True:
        title_font = ImageFont.truetype(TITLE_FONT, size)
        box = d.textbbox((0, 0), text, font=title_font, stroke_width=7)
        if box[2] - box[0] <= BG_W * 0.72:
            break
        size -= 4
    x = (BG_W - (box[2] - box[0])) / 2 - box[0]
    y = 150 - box[1]
    shadow = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(shadow).text((x + 6, y + 10), text, font=title_font, fill=(0, 0, 0, 150))
    img.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(6)))
    d.text((x, y), text, font=title_font, fill=(255, 200, 40, 255), stroke_width=7,
           stroke_fill=(150, 50, 10, 255))
    img.alpha_composite(layer)
    fan = [(back_picture, -18, 205), (face_pictures[0], 0, 305), (face_pictures[1], 18, 405)]
    for pic, angle, cx in fan:
        p = pic.resize((170, 170), Image.LANCZOS).rotate(angle, resample=Image.BICUBIC, expand=True)
        img.alpha_composite(p, (cx - p.width // 2, 1000 - p.height // 2 - abs(angle) * 2))
    return img


def menu_background():
    w, h = 640, 480  # 4:3, shown at 256 x 192 design units
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    n = SS
    d.rounded_rectangle((0, 0, w * n - 1, h * n - 1), radius=44 * n, fill=(255, 196, 64, 255))
    d.rounded_rectangle((8 * n, 8 * n, w * n - 1 - 8 * n, h * n - 1 - 8 * n), radius=38 * n,
                        fill=(30, 28, 72, 255))
    # The faint inner line is laid over the fill, not cut into it: the panel stays opaque, so
    # nothing of the screen under a dialog reads through it.
    line = canvas(w, h)
    ImageDraw.Draw(line).rounded_rectangle(
        (18 * n, 18 * n, w * n - 1 - 18 * n, h * n - 1 - 18 * n), radius=30 * n,
        outline=(255, 196, 64, 90), width=3 * n)
    img.alpha_composite(line)
    return shrink(img, w, h)




def write(assets: Path):
    """Writes every picture; returns {name relative to assets: image} for the sheets."""
    out = {}
    for f in FACES:
        out[f.file] = face(f)
    out["back.png"] = back()
    out["yes.png"] = yes_mark()
    out["no.png"] = no_mark()
    out["fire.png"] = fire()
    out["pause.png"] = pause_png()
    out["sound.png"] = sound_png()
    out["close.png"] = close_png()
    out["game_background.png"] = game_background()
    out["main_menu_background.png"] = main_menu_background(
        [out[FACES[2].file], out[FACES[0].file]], out["back.png"])
    out["menu_background.png"] = menu_background()
    for name, img in out.items():
        pngs.write(img, assets / name)
    return out
