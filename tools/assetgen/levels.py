"""The level files and assets/levels/README.md, from one table so the two never disagree."""
from dataclasses import dataclass
from pathlib import Path

from . import layout
from .pictures import FACES


@dataclass(frozen=True)
class LevelPlan:
    name: str        # file name inside its mode folder
    label: str       # how the README calls it
    cols: int
    rows: int
    difficulty: int  # task row length
    faces: int       # distinct face pictures the grid draws from
    time: int        # countdown start, seconds
    timeup: int      # bonus seconds per card found


# The curve climbs on one axis at a time: first the task row (what has to be remembered),
# then the grid (how far the eye has to search), then the clock gets tighter. The row tops out
# at 8, just above the 7-item span of young adults, so the last level asks for chunking.
CHALLENGE = [
    LevelPlan("level_1.xml", "1", 2, 3, 2, 4, 20, 3),
    LevelPlan("level_2.xml", "2", 3, 3, 3, 6, 20, 3),
    LevelPlan("level_3.xml", "3", 3, 4, 3, 8, 20, 2),
    LevelPlan("level_4.xml", "4", 3, 4, 4, 8, 20, 2),
    LevelPlan("level_5.xml", "5", 4, 4, 4, 10, 20, 2),
    LevelPlan("level_6.xml", "6", 4, 4, 5, 10, 20, 2),
    LevelPlan("level_7.xml", "7", 4, 5, 5, 12, 22, 2),
    LevelPlan("level_8.xml", "8", 4, 5, 6, 12, 22, 1),
    LevelPlan("level_9.xml", "9", 5, 5, 6, 14, 22, 1),
    LevelPlan("level_10.xml", "10", 5, 5, 7, 16, 24, 1),
    LevelPlan("level_11.xml", "11", 5, 6, 7, 18, 24, 1),
    LevelPlan("level_12.xml", "12", 5, 6, 8, 20, 24, 1),
]

# Practice has no clock; its time values are kept equal to the matching challenge level so a
# file copied between the folders still plays the same.
PRACTICE = [
    LevelPlan("easy.xml", "practice easy", 3, 3, 3, 6, 20, 3),
    LevelPlan("normal.xml", "practice normal", 4, 4, 5, 10, 20, 2),
    LevelPlan("hard.xml", "practice hard", 5, 5, 7, 16, 24, 1),
]

BACK = "back.png"
# Initial card side in points; the board layout replaces it before anything is drawn.
INITIAL_CARD_SIZE = 64


def faces_for(index, count):
    """A window of the face list that moves with the level, so neighbouring levels look
    different while every level keeps distinct pictures."""
    names = [f.file for f in FACES]
    start = (index * 7) % len(names)
    return [names[(start + i) % len(names)] for i in range(count)]


def level_xml(plan, index):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<level time="{plan.time}" timeup="{plan.timeup}" cols="{plan.cols}" rows="{plan.rows}"'
        f' size="{INITIAL_CARD_SIZE}" back="{BACK}" difficulty="{plan.difficulty}">',
    ]
    lines += [f'  <line face="{face}"/>' for face in faces_for(index, plan.faces)]
    lines.append("</level>")
    return "\n".join(lines) + "\n"


def check(plan):
    """Refuses a level that the layout would make too small to touch or impossible to win."""
    problems = []
    if not 1 <= plan.difficulty <= plan.cols * plan.rows:
        problems.append("task row longer than the grid")
    if plan.faces > len(FACES):
        problems.append("more faces than pictures")
    for screen in layout.SCREENS:
        b = layout.board(screen, plan.cols, plan.rows, plan.difficulty)
        if screen.points_to_dp(b.card) < layout.MIN_CARD_DP:
            problems.append(f"grid card {b.card:.1f} pt on {screen.name} is under 48 dp")
        if screen.points_to_dp(b.task_card) < layout.MIN_TASK_CARD_DP:
            problems.append(f"task card {b.task_card:.1f} pt on {screen.name} is too small")
        if b.task_width > screen.width or b.grid_width > screen.width:
            problems.append(f"row wider than {screen.name}")
    if problems:
        raise SystemExit(f"level {plan.name}: " + "; ".join(problems))


def write(assets: Path):
    for folder, plans, offset in (("challenge", CHALLENGE, 0), ("practice", PRACTICE, 1)):
        out = assets / "levels" / folder
        out.mkdir(parents=True, exist_ok=True)
        for i, plan in enumerate(plans):
            check(plan)
            # Practice levels borrow the face windows of challenge levels 2, 6 and 10.
            index = i if folder == "challenge" else (1, 5, 9)[i]
            (out / plan.name).write_text(level_xml(plan, index), encoding="utf-8")
    (assets / "levels" / "README.md").write_text(readme(), encoding="utf-8")


def readme():
    s, p = layout.SMALL, layout.PHONE
    rows = []
    for plan in CHALLENGE + PRACTICE:
        a = layout.board(s, plan.cols, plan.rows, plan.difficulty)
        b = layout.board(p, plan.cols, plan.rows, plan.difficulty)
        rows.append(
            f"| {plan.label} | {plan.cols} × {plan.rows} | {plan.difficulty} | {plan.faces} "
            f"| {plan.time} | {plan.timeup} | {plan.time + plan.difficulty * plan.timeup} "
            f"| {a.card:.1f} pt, {s.points_to_mm(a.card):.1f} mm, {s.points_to_dp(a.card):.0f} dp "
            f"| {a.task_card:.1f} pt "
            f"| {b.card:.1f} px, {p.points_to_mm(b.card):.1f} mm, {p.points_to_dp(b.card):.0f} dp "
            f"| {b.task_card:.1f} px |")
    table = "\n".join(rows)
    smallest = min(min(scr.points_to_dp(layout.board(scr, l.cols, l.rows, l.difficulty).card)
                       for scr in layout.SCREENS) for l in CHALLENGE + PRACTICE)
    return f"""# Levels

Generated by `tools/generate_assets.py` (the table lives in `tools/assetgen/levels.py`); edit
the table there and run the generator, not these files.

Each file is one `level` element with the seven attributes and one `line` per face picture.
`size` is only the card's first size (the layout replaces it), `back` is `{BACK}` everywhere.

## The curve

| level | grid | task row | faces | start s | bonus s | most s | grid card, 320 × 480 | task card | grid card, 1080 × 1920 | task card |
|---|---|---|---|---|---|---|---|---|---|---|
{table}

"most s" is the start time plus every bonus: the clock a flawless player could ever see.

Why this shape:

- What the player remembers is the task row, an ordered list of pictures; the grid turns face
  up when play starts, so the grid adds search, not memory. Serial recall of pictures and of
  positions (Corsi blocks) runs out at about 7 items for young adults, so the row goes from 2
  (anyone) to 8 (only with chunking, a strong player's test at level 12).
- The row and the grid grow in turns, never both at once: levels 1 to 4 teach the rule on
  small grids, 5 to 8 add rows of search, 9 to 12 reach 5 × 5 and 5 × 6 with rows of 6 to 8.
- The clock runs during the preview too. The start time covers about 2 s of memorising per
  task card plus about 1.5 s of search per find at the level's grid size; the bonus per find
  falls from 3 s to 1 s, so late levels reward speed (the score is 10 points per second left).
  A careful beginner finishes level 1 with most of the 20 s left; at level 12 an average
  player needs about 30 s of the 32 s on offer.
- The number of distinct faces grows with the grid (4 on 2 × 3 up to 20 on 5 × 6). Fewer
  faces than cards means repeats on the board, so several grid cards can answer one task card.
- Practice easy, normal and hard are challenge levels 2, 6 and 10 without the clock.

## The layout check

The sizes come from the game scene's layout: top bar = the pause button's height, 40 design
units × scale (scale = screen width ÷ 320); task band = 0.2 × (H − top bar − banner); banner
0; grid band = the rest; cards and gaps as the layout computes them. `check()` in the
generator refuses any level whose grid card is under 48 dp or whose task card is under 24 dp on
either screen, or whose row would not fit the width.

Assumptions: the 320 × 480 point screen is a 3.5-inch phone at 163 ppi (6.4 points per mm,
1 point ≈ 1 dp); the 1080 × 1920 pixel phone is 5.2 inches at 424 ppi (16.7 px per mm) with
Android's xxhdpi density of 3 px per dp, and the game's points are its pixels there. Android's
48 dp touch target is the "about 9 mm" goal: 48 dp is 7.6 to 9 mm depending on the real
density of a device, and every grid card here is at least {smallest:.0f} dp on both screens.
Task cards are not touched, so they only need to be recognisable (24 dp, about 4 mm, and up).
"""
