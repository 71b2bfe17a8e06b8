"""The board layout arithmetic of the game scene, redone in Python so that the level table can
be checked against real screens before the game draws anything.

Mirrors GameScene::initScene / initTask: float32 is emulated with struct round trips where the
game converts, so the printed sizes are the ones the game will compute (to a hundredth).
"""
import struct
from dataclasses import dataclass

DESIGN_WIDTH = 320.0
PAUSE_BUTTON_DESIGN_HEIGHT = 40.0


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def whole(x):
    return 0 if x < 0 else int(x)


@dataclass
class Screen:
    name: str
    width_px: int
    height_px: int
    points_per_px: float  # the director's point unit per physical pixel
    ppi: float            # physical pixels per inch of the assumed device
    px_per_dp: float      # Android density of the assumed device (1 dp = 1/160 inch nominal)

    @property
    def width(self):
        return self.width_px * self.points_per_px

    @property
    def height(self):
        return self.height_px * self.points_per_px

    @property
    def scale(self):
        return f32(self.width / DESIGN_WIDTH)

    def points_to_mm(self, pt):
        return pt / self.points_per_px / self.ppi * 25.4

    def points_to_dp(self, pt):
        return pt / self.points_per_px / self.px_per_dp


@dataclass
class Board:
    sep: int
    card: float        # grid card side, points
    task_card: float   # task card side, points (0 when the row stays empty)
    task_band: float
    grid_width: float
    task_width: float


def board(screen, cols, rows, difficulty, banner=0.0):
    W, H = screen.width, screen.height
    ph = f32(PAUSE_BUTTON_DESIGN_HEIGHT * screen.scale)
    task_band = f32((H - ph - banner) * f32(0.2))
    A = f32((H - ph) - (banner + task_band))
    cw = whole(f32(W / cols))
    ch = whole(f32(A / rows))
    if cw < ch:
        sep, L, k = whole(f32(cw * f32(0.1))), W, cols
    else:
        sep, L, k = whole(f32(ch * f32(0.1))), A, rows
    s = f32((L - float((k + 1) * sep)) / k)
    grid_width = s * cols + sep * (cols - 1)
    n = difficulty
    task = 0.0
    if n <= cols * rows:
        task = min(f32((W - float(sep * (n + 1))) / n), task_band - float(2 * sep), s)
    task_width = task * n + sep * (n - 1)
    return Board(sep, s, task, task_band, grid_width, task_width)


# 320 x 480 points: the reference screen, a 3.5-inch phone at 163 ppi, one point per pixel.
SMALL = Screen("320 x 480 pt", 320, 480, 1.0, 163.0, 163.0 / 160.0)
# 1080 x 1920 px: a 5.2-inch phone (424 ppi, xxhdpi, 3 px per dp); the desktop backend gives
# one point per pixel, so the game's points are pixels here.
PHONE = Screen("1080 x 1920 px", 1080, 1920, 1.0, 424.0, 3.0)
SCREENS = (SMALL, PHONE)

MIN_CARD_DP = 48.0
MIN_TASK_CARD_DP = 24.0
