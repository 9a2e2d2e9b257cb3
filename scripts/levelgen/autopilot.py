"""levels/tests/autopilot: two courses for the computer player, every track piece that asks
for a shape (each gate, a block, a saw) and the ones worth taking (tires, nitro, a speed strip),
each with its finish marker "winbase", so `axle levels report --levels levels/tests/autopilot`
and the tests can show that it fits them all."""

import shutil

from . import track as track_pieces
from .common import LEVELS, named, obj, write

TEST_DIR = LEVELS / "tests" / "autopilot"

# (piece, z) along the main track, the car starting at z 0 and driving at 18 m/s.
GATES = [("gate_narrow", 24), ("tire", 38), ("gate_wide", 52), ("gate_high", 66), ("gate_low", 80),
         ("block_trigger", 94)]
GAUNTLET = [("tire", 22), ("gate_wide", 36), ("gate_narrow", 50), ("nitro", 64), ("gate_high", 78),
            ("dead_saw", 92), ("gate_low", 106), ("block_solid", 120), ("tire", 134), ("speed_zone", 150),
            ("gate_narrow", 170)]


def course(scene, length, pieces):
    """`scene` (a level scene) on ground of its own, `length` metres long, with `pieces`."""
    children = [track_pieces.test_ground(length)] + [track_pieces.place(p, z) for p, z in pieces]
    return track_pieces.with_track(scene, obj(named("track_root"), children=children), length)


def write_courses(level):
    """`level(index)` builds a level scene."""
    write(TEST_DIR / "gates.json", course(level(0), 160, GATES))
    write(TEST_DIR / "gauntlet.json", course(level(10), 240, GAUNTLET))
    write(TEST_DIR / "build.json", {"scenes": ["gates.json", "gauntlet.json"]})
    shutil.rmtree(TEST_DIR / "prefabs", ignore_errors=True)
    shutil.copytree(LEVELS / "prefabs", TEST_DIR / "prefabs")
