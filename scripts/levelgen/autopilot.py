"""levels/tests/autopilot: two courses for the computer player, every track piece that asks
for a shape (each gate, a block, a saw) and the ones worth taking (tires, nitro, a speed strip),
each with its finish marker "winbase", so `axle levels report --levels levels/tests/autopilot`
and the tests can show that it fits them all."""

import shutil

from . import track as track_pieces
from .common import LEVELS, obj, write

TEST_DIR = LEVELS / "tests" / "autopilot"

# (piece, z) along the main track, the car starting at z 0 and driving at 18 m/s.
GATES = [("gate_narrow", 24), ("tire", 38), ("gate_wide", 52), ("gate_high", 66), ("gate_low", 80),
         ("block_trigger", 94)]
GAUNTLET = [("tire", 22), ("gate_wide", 36), ("gate_narrow", 50), ("nitro", 64), ("gate_high", 78),
            ("dead_saw", 92), ("gate_low", 106), ("block_solid", 120), ("tire", 134), ("speed_zone", 150),
            ("gate_narrow", 170)]


def course(scene, index, pieces, ground):
    """`scene` (a level scene of build index `index`) on its own ground with `pieces`."""
    count = 8 + 2 * (index // 5)
    children = [ground(i) for i in range(count)] + [track_pieces.place(p, z) for p, z in pieces]
    return track_pieces.with_track(scene, obj("track", children=children), count * 20.0)


def write_courses(level, ground):
    """`level(index)` builds a level scene, `ground(i)` its i-th ground box."""
    write(TEST_DIR / "gates.json", course(level(0), 0, GATES, ground))
    write(TEST_DIR / "gauntlet.json", course(level(10), 10, GAUNTLET, ground))
    write(TEST_DIR / "build.json", {"scenes": ["gates.json", "gauntlet.json"]})
    shutil.rmtree(TEST_DIR / "prefabs", ignore_errors=True)
    shutil.copytree(LEVELS / "prefabs", TEST_DIR / "prefabs")
