#!/usr/bin/env python3
"""Draws the pictures of the user's guide with the program itself.

    tools/make_docs.py VELMORA OUTDIR

VELMORA is the program binary, OUTDIR receives the PNG files that docs/guide.md shows:

  example-NAME.png  the plan of every layout in examples/NAME
  track-NAME.png    the plan of every track-language example in the guide (a fenced block
                    "```track name=NAME segments=N [angle=A]" holding one description)
  models.png        the six built-in models side by side
  custom-model.png  the models of examples/models-and-map/trainmod.txt, large
  start.png         the window with the first oval loaded (a headless screenshot)
  editor.png        the track editor open on the station's main line (a headless screenshot)

Every run draws the same pixels: a fixed seed, SOURCE_DATE_EPOCH=0, and each picture made
in a fresh copy of its data directory (the program writes its log there).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GUIDE = os.path.join(ROOT, "docs", "guide.md")
EXAMPLES = os.path.join(ROOT, "examples")
SEED = "1"
BASE = 1000000000  # the world point the example layouts start from

TRACK_BLOCK = re.compile(r"^```track\s+(.*?)\n(.*?)^```", re.M | re.S)


def track_examples(guide_text):
    """(attributes, description) of every track-language block of the guide."""
    out = []
    for m in TRACK_BLOCK.finditer(guide_text):
        attrs = dict(kv.split("=", 1) for kv in m.group(1).split())
        out.append((attrs, m.group(2).strip()))
    return out


def number(value, comment):
    return "  %-12s# %s" % (value, comment)


def data_file(tracks, items):
    """A data file in the program's format: tracks (name, x, y, angle, description) and
    items (model, ax, ay, bx, by, colour)."""
    lines = ["version", "  0.34", ""]
    for name, x, y, angle, desc in tracks:
        lines += ["track", "  " + name, number(x, "X"), number(y, "Y"), number(0, "Z"),
                  number(angle, "Angle (0-511)"), "  " + desc, "trackend", ""]
    for model, ax, ay, bx, by, colour in items:
        lines += ["place", "  " + model, number(ax, "AX"), number(ay, "AY"), number(0, "AZ"),
                  number(bx, "BX"), number(by, "BY"), number(0, "BZ"),
                  "  0x%06X    # Color" % colour, number(4, "ScaleType"), ""]
    return "\r\n".join(lines) + "\r\n"


def run(args):
    env = dict(os.environ, SOURCE_DATE_EPOCH="0")
    result = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.exit("make_docs: %s failed (%d):\n%s" % (" ".join(args), result.returncode, result.stdout))


class DataDir:
    """A scratch data directory: a copy of `source`, or only a start-up script."""

    def __init__(self, source=None):
        self.path = tempfile.mkdtemp(prefix="velmora-docs-")
        if source:
            shutil.rmtree(self.path)
            shutil.copytree(source, self.path)
        else:
            self.write("trainini.txt", "groundcolor\r\n0x106010\r\n")

    def write(self, name, text):
        with open(os.path.join(self.path, name), "w", newline="") as f:
            f.write(text)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)


def plan(velmora, data_dir, out, width):
    run([velmora, "--export-plan", out, "--plan-width", str(width), "--data-dir", data_dir.path + "/",
         "--seed", SEED])


# Empties whatever world the program started with, then loads the directory's layout with
# "f". Delete asks about a controlled train first; the second Delete then cleans up.
LOAD_LAYOUT = """pass 2
key Delete
key y
key Delete
key y
key f
key y
pass 40
"""


def screenshot(velmora, data_dir, out, script):
    data_dir.write("shot.txt", LOAD_LAYOUT + script + "screenshot %s\n" % out)
    run([velmora, "--headless", "--script", os.path.join(data_dir.path, "shot.txt"),
         "--data-dir", data_dir.path + "/", "--seed", SEED])


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    velmora, outdir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(outdir, exist_ok=True)

    for name in sorted(os.listdir(EXAMPLES)):
        with DataDir(os.path.join(EXAMPLES, name)) as d:
            plan(velmora, d, os.path.join(outdir, "example-%s.png" % name), 640)

    with open(GUIDE, encoding="utf-8") as f:
        for attrs, desc in track_examples(f.read()):
            with DataDir() as d:
                d.write("traindat.txt", data_file([(attrs["name"], BASE, BASE, int(attrs.get("angle", 0)), desc)], []))
                plan(velmora, d, os.path.join(outdir, "track-%s.png" % attrs["name"]), 480)

    with DataDir() as d:  # the built-in models, 40000 long, left to right
        models = ["House", "Rail Station", "Forest", "Red Train", "Blue Train", "Brown Car"]
        items = [(m, BASE + 70000 * i, BASE, BASE + 70000 * i + 40000, BASE, 0xC00000)
                 for i, m in enumerate(models)]
        d.write("traindat.txt", data_file([], items))
        plan(velmora, d, os.path.join(outdir, "models.png"), 800)

    with DataDir() as d:  # the worked model and its neighbour, large
        shutil.copy(os.path.join(EXAMPLES, "models-and-map", "trainmod.txt"), d.path)
        items = [("Water Tower", BASE, BASE, BASE + 40000, BASE, 0xE0E0E0),
                 ("Signal Box", BASE + 60000, BASE, BASE + 100000, BASE, 0xE0C080)]
        d.write("traindat.txt", data_file([], items))
        plan(velmora, d, os.path.join(outdir, "custom-model.png"), 480)

    with DataDir(os.path.join(EXAMPLES, "first-oval")) as d:
        screenshot(velmora, d, os.path.join(outdir, "start.png"), "")

    with DataDir(os.path.join(EXAMPLES, "station")) as d:
        # Click the root of "Main", open the editor and move the cursor to the station.
        editor = ("mouse 127 246 1\npass 2\nmouse 127 246 0\npass 2\nmouse 300 300 0\nkey e\npass 2\n"
                  + "key +\npass 1\n" * 4 + "pass 20\n")
        screenshot(velmora, d, os.path.join(outdir, "editor.png"), editor)


if __name__ == "__main__":
    main()
