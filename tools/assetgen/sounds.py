"""The six sounds, synthesised note by note with sox and encoded with lame.

Every note is its own sox run (a tone with an envelope, shifted to its onset with `pad`), and
notes are summed with `sox -m`. `-R` makes sox's noise and dither repeatable, so a rerun gives
the same bytes.
"""
import struct
import subprocess
import tempfile
from pathlib import Path

RATE = 44100
FLOAT = ["-r", str(RATE), "-c", "1", "-e", "floating-point", "-b", "32"]
# Effects peak at -3 dBFS: mp3 encoding overshoots a little, and two found chimes play at once.
PEAK_DB = "-3"
BITRATE = "96"

NOTES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def hz(name):
    """'A4' -> 440.0; sharps as 'F#4'."""
    octave = int(name[-1])
    semis = NOTES[name[0]] + (1 if "#" in name else 0) + 12 * (octave - 4)
    return 440.0 * 2 ** (semis / 12)


def sox(*args):
    subprocess.run(["sox", "-R", "-V1", *map(str, args)], check=True)


class Score:
    """Collects notes in a scratch folder and mixes them into one file."""

    def __init__(self, work: Path, tag: str):
        self.work, self.tag, self.parts = work, tag, []

    def note(self, at, length, wave, freqs, volume, attack=0.004, release=None):
        """One tone (or a chord of sine partials) starting `at` seconds in, rising in `attack`
        and falling over `release` (the whole length when not given) to silence at its end."""
        release = length - attack if release is None else release
        path = self.work / f"{self.tag}-{len(self.parts)}.wav"
        synth = ["synth", length, wave, freqs[0]]
        for f in freqs[1:]:
            synth += ["synth", length, wave, "mix", f]
        sox("-n", *FLOAT, path, *synth, "vol", volume, "fade", "q", attack, length, release,
            "pad", f"{at}@0")
        self.parts.append(path)

    def mix(self, out: Path, length=None):
        inputs = []
        for p in self.parts:
            inputs += ["-v", "0.3", p]
        args = ["-m", *inputs] if len(self.parts) > 1 else inputs[2:]
        trim = ["trim", "0", length] if length else []
        sox(*args, *FLOAT, out, *trim)
        return out


def master(raw: Path, mp3: Path, fade_ms=0):
    """Normalise to the peak level, then encode. The tail fade keeps an effect from ending on a
    cut waveform; nothing is added at the front, so the sound starts at its first sample."""
    mp3.parent.mkdir(parents=True, exist_ok=True)
    wav = raw.with_suffix(".final.wav")
    fade = ["fade", "t", "0", "-0", f"{fade_ms / 1000}"] if fade_ms else []
    sox(raw, "-r", str(RATE), "-c", "1", "-b", "16", wav, *fade, "gain", "-n", PEAK_DB)
    pcm = samples(wav)
    lead = next(i for i, v in enumerate(pcm) if abs(v) > 327)
    if lead > RATE // 1000:
        raise SystemExit(f"{mp3.name} starts with {lead} samples of silence")
    edge = max(abs(pcm[0]), abs(pcm[-1])) / 32768
    if edge > 0.01:
        raise SystemExit(f"{mp3.name} starts or ends on a step ({edge:.3f} of full scale)")
    subprocess.run(["lame", "--quiet", "-m", "m", "-b", BITRATE, "-q", "2", "--noreplaygain",
                    str(wav), str(mp3)], check=True)
    return f"{mp3.name}: first sound at sample {lead}, edges {edge:.4f} of full scale"


def samples(path: Path):
    raw = subprocess.run(["sox", "-V1", str(path), "-t", "raw", "-e", "signed", "-b", "16", "-c", "1",
                          "-"], check=True, capture_output=True).stdout
    return struct.unpack(f"<{len(raw) // 2}h", raw)


def found(w):
    s = Score(w, "found")  # a rising fifth, bell-like: fundamental plus a soft octave
    s.note(0.00, 0.30, "sine", [hz("E6"), 2 * hz("E6")], 0.5)
    s.note(0.07, 0.38, "sine", [hz("B6"), 2 * hz("B6")], 0.6)
    return s.mix(w / "found.wav")


def level_complete(w):
    s = Score(w, "complete")
    for i, n in enumerate(["C5", "E5", "G5", "C6"]):
        s.note(0.11 * i, 0.9 - 0.11 * i if i < 3 else 0.75, "triangle", [hz(n)], 0.45)
    s.note(0.33, 0.75, "sine", [hz("E6"), hz("G6")], 0.25)
    return s.mix(w / "levelcomplete.wav")


def level_start(w):
    s = Score(w, "start")
    s.note(0.00, 0.22, "triangle", [hz("G4")], 0.5)
    s.note(0.12, 0.40, "triangle", [hz("C5")], 0.55)
    s.note(0.12, 0.40, "sine", [hz("G5")], 0.2)
    return s.mix(w / "levelstart.wav")


def press_card(w):
    s = Score(w, "card")  # a soft wooden tick: a short low-pitched pluck
    s.note(0.0, 0.06, "pluck", [hz("A5")], 0.7, attack=0.001)
    s.note(0.0, 0.03, "sine", [hz("E6")], 0.2, attack=0.001)
    return s.mix(w / "presscard.wav")


def press_button(w):
    s = Score(w, "button")  # a click: a very short square blip with a falling partner
    s.note(0.0, 0.025, "square", [1400], 0.35, attack=0.0005)
    s.note(0.0, 0.05, "sine", [700], 0.5, attack=0.0005)
    return s.mix(w / "pressbutton.wav")


# Calm loop: 72 beats per minute, 12 bars of 4 beats = 40 s. Every note ends by the end of its
# bar and every bar starts from silence with a soft attack, so the loop's join (last bar back
# to the first) is the same as any bar change: no step in the waveform, no click, and the few
# milliseconds of padding an mp3 decoder may add there fall into silence.
BEAT = 60 / 72
BAR = 4 * BEAT
PROGRESSION = [
    ("C3", ["C4", "E4", "G4"], ["C5", "G5", "E5", "G5"]),
    ("A2", ["A3", "C4", "E4"], ["A4", "E5", "C5", "E5"]),
    ("F2", ["F3", "A3", "C4"], ["F4", "C5", "A4", "C5"]),
    ("G2", ["G3", "B3", "D4"], ["G4", "D5", "B4", "D5"]),
    ("C3", ["C4", "E4", "G4"], ["E5", "G5", "C6", "G5"]),
    ("E2", ["E3", "G3", "B3"], ["E5", "B4", "G4", "B4"]),
    ("F2", ["F3", "A3", "C4"], ["A4", "C5", "F5", "C5"]),
    ("G2", ["G3", "B3", "D4"], ["B4", "D5", "G5", "D5"]),
    ("A2", ["A3", "C4", "E4"], ["C5", "E5", "A5", "E5"]),
    ("F2", ["F3", "A3", "C4"], ["C5", "F5", "A5", "F5"]),
    ("D3", ["D4", "F4", "A4"], ["F5", "A5", "D5", "A4"]),
    ("G2", ["G3", "B3", "D4"], ["D5", "G4", "B4", "D5"]),
]


def music(w):
    bars = []
    for i, (bass, chord, arp) in enumerate(PROGRESSION):
        s = Score(w, f"bar{i}")
        s.note(0.0, BAR, "sine", [hz(n) for n in chord], 0.18, attack=0.6, release=1.6)
        s.note(0.0, 2 * BEAT, "sine", [hz(bass)], 0.5, attack=0.02)
        s.note(2 * BEAT, 2 * BEAT, "sine", [hz(bass)], 0.4, attack=0.02)
        for j in range(8):
            at = j * BEAT / 2
            length = min(1.2, BAR - at)
            s.note(at, length, "pluck", [hz(arp[j % 4])], 0.35 if j % 2 == 0 else 0.25,
                   attack=0.005)
        bars.append(s.mix(w / f"bar{i}.wav", length=BAR))
    out = w / "music.wav"
    sox(*bars, *FLOAT, out)
    return out


def write(assets: Path):
    mfx = assets / "mfx"
    report = []
    with tempfile.TemporaryDirectory() as tmp:
        w = Path(tmp)
        for make, name, fade in ((found, "found", 30), (level_complete, "levelcomplete", 60),
                                 (level_start, "levelstart", 40), (press_card, "presscard", 10),
                                 (press_button, "pressbutton", 8), (music, "music", 0)):
            report.append(master(make(w), mfx / f"{name}.mp3", fade))
    return report
