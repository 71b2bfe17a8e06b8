"""Pictures for people: a contact sheet of every asset picture and a mock-up of a 4 x 4 board.

The board is composed with the game's layout arithmetic on a 480 x 800 screen (scale 1.5), in
the two states a player sees: the preview, and play with some cards found.
"""
import math
import random
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFont, ImageOps

from . import layout
from .levels import CHALLENGE, faces_for
from .pictures import FACES

LABEL_FONT = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"


def checkerboard(w, h, step=12):
    img = Image.new("RGBA", (w, h), (205, 205, 205, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, step):
        for x in range((y // step) % 2 * step, w, 2 * step):
            d.rectangle((x, y, x + step - 1, y + step - 1), fill=(240, 240, 240, 255))
    return img


def fit(img, box):
    k = min(box / img.width, box / img.height)
    return img.resize((max(1, round(img.width * k)), max(1, round(img.height * k))), Image.LANCZOS)


def contact_sheet(pictures, out: Path):
    font = ImageFont.truetype(LABEL_FONT, 13)
    cell, box, cols = 230, 180, 8
    names = sorted(pictures, key=lambda n: (not n.startswith("faces/"), n))
    rows = (len(names) + cols - 1) // cols
    grey_row = 110
    sheet = Image.new("RGBA", (cols * cell, rows * (cell + 10) + grey_row + 40), (60, 60, 68, 255))
    d = ImageDraw.Draw(sheet)
    for i, name in enumerate(names):
        x, y = (i % cols) * cell, (i // cols) * (cell + 10)
        sheet.alpha_composite(checkerboard(box, box), (x + 15, y + 8))
        pic = fit(pictures[name], box)
        sheet.alpha_composite(pic, (x + 15 + (box - pic.width) // 2, y + 8 + (box - pic.height) // 2))
        w, h = pictures[name].size
        d.text((x + 15, y + box + 12), f"{name}  {w} x {h}", font=font, fill=(255, 255, 255, 255))
    # Faces in grey at about task-card size: what a player without colour vision tells apart.
    y = rows * (cell + 10) + 20
    d.text((15, y), "faces in grey, 48 px:", font=font, fill=(255, 255, 255, 255))
    for i, f in enumerate(FACES):
        grey = ImageOps.grayscale(pictures[f.file].convert("RGB")).convert("RGBA")
        grey.putalpha(pictures[f.file].getchannel("A"))
        sheet.alpha_composite(grey.resize((48, 48), Image.LANCZOS), (15 + i * 54, y + 30))
    sheet.convert("RGB").save(out, optimize=True)


def place(canvas, pic, x, y_up, side, screen_h):
    side_px = max(1, round(side))
    canvas.alpha_composite(pic.resize((side_px, side_px), Image.BILINEAR),
                           (round(x), round(screen_h - y_up - side)))


def glow(canvas, fire, cx, cy_img, radius, rnd):
    tint = fire.copy()
    r, g, b, a = tint.split()
    tint = Image.merge("RGBA", (r, g, b.point(lambda v: 0), a.point(lambda v: v * 6 // 10)))
    for _ in range(45):
        t = rnd.uniform(0, 2 * math.pi)
        size = rnd.randint(8, 16)
        p = tint.resize((size, size), Image.BILINEAR)
        x, y = cx + radius * math.cos(t) - size / 2, cy_img + radius * math.sin(t) - size / 2
        base = canvas.crop((round(x), round(y), round(x) + size, round(y) + size))
        canvas.paste(ImageChops.add(base, p), (round(x), round(y)))


def board_state(pictures, playing):
    screen = layout.Screen("480 x 800", 480, 800, 1.0, 240.0, 1.5)
    W, H, scale = 480, 800, screen.scale
    plan = CHALLENGE[5]  # level 6: 4 x 4, a row of 5
    b = layout.board(screen, plan.cols, plan.rows, plan.difficulty)
    img = pictures["game_background.png"].resize((W, H), Image.BILINEAR).copy()
    rnd = random.Random(4)
    faces = faces_for(5, plan.faces)
    grid = [rnd.choice(faces) for _ in range(plan.cols * plan.rows)]
    task = rnd.sample(range(len(grid)), plan.difficulty)
    # Grid, as the layout places it: column by column, bottom to top.
    ph = 40 * scale
    A = H - ph - b.task_band
    th = b.card * plan.rows + b.sep * (plan.rows - 1)
    tw = b.card * plan.cols + b.sep * (plan.cols - 1)
    x0, y0 = W / 2 - tw / 2, b.task_band + max(A / 2 - th / 2, 0)
    step = float(int(b.card + b.sep))
    found = {task[0]: "yes.png", task[1]: "yes.png"} if playing else {}
    if playing:
        found[next(i for i in range(len(grid)) if i not in task and grid[i] != grid[task[2]])] = "no.png"
    centres = {}
    for i in range(plan.cols):
        for j in range(plan.rows):
            k = i * plan.rows + j
            x, y = x0 + i * step, y0 + j * step
            pic = found.get(k, grid[k]) if playing else "back.png"
            place(img, pictures[pic], x, y, b.card, H)
            centres[k] = (x + b.card / 2, H - y - b.card / 2)
    # Task row, centred in its band.
    c = b.task_card
    tr = c * plan.difficulty + b.sep * (plan.difficulty - 1)
    x, y = W / 2 - tr / 2, b.task_band / 2 - c / 2
    for n, k in enumerate(task):
        shown = (not playing) or n < 3
        place(img, pictures[grid[k] if shown else "back.png"], x, y, c, H)
        x += float(int(c + b.sep))
    if playing:
        glow(img, pictures["fire.png"], *centres[task[1]], b.card / 2, rnd)
    # Top bar: the pause button's first tile in the top-right corner, the labels at the left.
    pause = pictures["pause.png"].crop((0, 0, 128, 128)).resize((round(ph), round(ph)), Image.LANCZOS)
    img.alpha_composite(pause, (W - round(ph), 0))
    font = ImageFont.truetype(LABEL_FONT, round(10 * scale))
    d = ImageDraw.Draw(img)
    m = 0.3 * ph
    d.text((m, m), "Level 6", font=font, fill=(255, 255, 255, 255))
    text = "Time 0 : 17" if playing else "Time 0 : 20"
    tw = d.textlength(text, font=font)
    d.text((W - ph - 2.5 * m - tw, m), text, font=font, fill=(255, 255, 255, 255))
    return img


def board_mockup(pictures, out: Path):
    left, right = board_state(pictures, False), board_state(pictures, True)
    img = Image.new("RGB", (left.width * 2 + 20, left.height), (0, 0, 0))
    img.paste(left.convert("RGB"), (0, 0))
    img.paste(right.convert("RGB"), (left.width + 20, 0))
    img.save(out, optimize=True)
