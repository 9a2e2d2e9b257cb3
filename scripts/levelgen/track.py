"""Track pieces: the prefabs for gates, blocks, pickups, pits, speed zones and props, and a small
test track (levels/tests/obstacles) that runs the car through them.

Every piece is a prefab under levels/prefabs/ that a level places in a line or two:

    {"prefab": "prefabs/gate_narrow.json", "position": [0, 0, 40]}
    {"prefab": "prefabs/speed_zone.json", "position": [-2, 0, 90], "overrides": {"": {"scale": [1, 1, 2]}}}

Pieces stand on the ground at y = 0 and are centred on x = 0 of a 10 m wide track; the car
drives along +z. Colliders are sized in metres on unscaled objects.
"""

import math
import shutil

from . import end_bonus, race
from .common import LEVELS, box, comp, named, obj, tagged, write

TRACK_WIDTH = 10.0
# Gate walls end a little past the widest car's wheels (3.5 m out, 0.35 m wide), short of the
# road's edge, so the rival's wheels on the lane beside it never run through them.
GATE_HALF = 4.0
WALL_HEIGHT = 3.2
# The low gate's beam reaches above a fully lifted body (its top stands 3.8 m up), so a car
# cannot clear the gate over the top.
LOW_BEAM_TOP = 4.2
WALL_DEPTH = 0.6


def material(name, color):
    return {"name": name, "color": color}


WALL = material("gate_wall", [0.78, 0.2, 0.62, 1])
SIGN = material("gate_sign", [0.25, 0.85, 0.45, 1])
POP = material("gate_pop", [0.6, 1.0, 0.6, 1])
BLOCK_SOLID = material("block_solid", [0.85, 0.12, 0.1, 1])
BLOCK_TRIGGER = material("block_trigger", [1.0, 0.45, 0.15, 1])
STRIPE = material("block_stripe", [0.98, 0.95, 0.9, 1])
TIRE = material("tire", [0.08, 0.08, 0.09, 1])
RIM = material("tire_rim", [0.75, 0.75, 0.8, 1])
PIT = material("pit", [0.02, 0.02, 0.03, 1])
SAW = material("saw", [0.55, 0.05, 0.08, 1])
NITRO = material("nitro", [0.15, 0.45, 1.0, 1])
NITRO_CAP = material("nitro_cap", [0.9, 0.92, 1.0, 1])
ZONE_OFF = material("speed_zone", [0.1, 0.45, 0.55, 1])  # the car's m2
ZONE_ON = material("speed_zone_lit", [0.2, 1.0, 1.0, 1])  # the car's m1
PAD = material("boost_pad", [1.0, 0.85, 0.1, 1])
ARROW = material("boost_arrow", [1.0, 0.5, 0.05, 1])
MINE = material("mine", [0.2, 0.2, 0.23, 1])
MINE_LIGHT = material("mine_light", [1.0, 0.1, 0.1, 1])
MAGNET = material("magnet", [0.9, 0.1, 0.12, 1])
MAGNET_TIP = material("magnet_tip", [0.82, 0.84, 0.88, 1])
BARREL = material("barrel", [0.55, 0.33, 0.14, 1])
BARREL_RING = material("barrel_ring", [0.3, 0.3, 0.32, 1])
MILL = material("windmill", [0.95, 0.95, 0.95, 1])
MILL_SAIL = material("windmill_sail", [0.95, 0.3, 0.3, 1])


def collider(size, trigger=True, center=(0, 0, 0)):
    fields = {"size": list(size)}
    if trigger:
        fields["isTrigger"] = True
    if any(center):
        fields["center"] = list(center)
    return comp("BoxCollider", **fields)


def solid_piece(name, size, look, position, tag, trigger=True, shape="box", **transform):
    """A visible piece whose collider matches its look."""
    piece = box(name, size, look, position, shape=shape, **transform)
    piece["tag"] = tag
    piece["components"].append(collider(size, trigger))
    return piece


def zone(name, size, tag, position=(0, 0, 0)):
    """An invisible trigger volume."""
    o = obj(name, [collider(size)], position=list(position))
    o["tag"] = tag
    return o


def effect(name, color, duration=0.6, looping=False, rate=60, position=(0, 0, 0)):
    return obj(name, [comp("ParticleEffect", looping=looping, duration=duration, color=color, rate=rate)],
               position=list(position))


def animator(default, states):
    return comp("Animator", defaultState=default, states=states)


def state(name, length=0.0, loop=False, next_state="", tracks=(), transitions=()):
    return {"name": name, "length": length, "loop": loop, "next": next_state, "tracks": list(tracks),
            "transitions": list(transitions)}


# --- fit gates --------------------------------------------------------------------------------
#
# A gate is a wall with openings. Its root is tagged "block" and carries the `scaler` (child 1
# pops when the car passes) and an animator whose trigger "scale" bounces the sign (child 0).
# Each opening is a "pass" trigger; the wall pieces are trigger blocks. A car that fits touches
# only the openings; one that does not fit hits a wall piece: a segment lost, or the run.
#
# Fits, for a car whose wheels sit 0.85 m out and whose body rides 0.5 m above the ground:
#   narrow: one opening 2.5 m wide, full height: keep the wheels in.
#   wide:   a low block (0.9 m) in the middle and a lane each side: spread the wheels around it
#           and lift the body over it.
#   high:   a tall, slim block (2 m) in the middle: spread a little and lift the body high.
#   low:    a beam across the track from 1.6 m up: keep the body down.

def wall_block(name, x0, x1, y0, y1):
    size = (x1 - x0, y1 - y0, WALL_DEPTH)
    return solid_piece(name, size, WALL, ((x0 + x1) / 2, (y0 + y1) / 2, 0), tagged("blocking_piece"))


def opening(name, x0, x1, y0, y1):
    # Deeper than the wall, so the car is inside the opening before it reaches the wall's face.
    return zone(name, (x1 - x0, y1 - y0, WALL_DEPTH + 0.4), tagged("gate_opening"), ((x0 + x1) / 2, (y0 + y1) / 2, 0))


def gate_layout(fit):
    """(openings, wall pieces) as (x0, x1, y0, y1) rectangles across the track."""
    half = GATE_HALF
    if fit == "narrow":
        return [(-1.25, 1.25, 0, WALL_HEIGHT)], [(-half, -1.25, 0, WALL_HEIGHT), (1.25, half, 0, WALL_HEIGHT)]
    if fit == "wide":
        return ([(-half, -1.4, 0, WALL_HEIGHT), (1.4, half, 0, WALL_HEIGHT), (-1.4, 1.4, 0.9, WALL_HEIGHT)],
                [(-1.4, 1.4, 0, 0.9)])
    if fit == "high":
        return ([(-half, -0.8, 0, WALL_HEIGHT), (0.8, half, 0, WALL_HEIGHT), (-0.8, 0.8, 2.0, WALL_HEIGHT)],
                [(-0.8, 0.8, 0, 2.0)])
    if fit == "low":
        return [(-half, half, 0, 1.6)], [(-half, half, 1.6, LOW_BEAM_TOP)]
    raise ValueError("unknown gate fit " + fit)


def gate(fit):
    openings, walls = gate_layout(fit)
    sign_y = max(r[3] for r in openings + walls) + 0.35
    bounce = {"target": "sign", "property": "scale",
              "keys": [[0, 1, 1, 1], [0.15, 1.3, 1.6, 1.3], [0.35, 1, 1, 1]]}
    return {
        "object": {
            "name": "gate_" + fit,
            "tag": tagged("blocking_piece"),
            "components": [
                comp("scaler"),
                animator("idle", [
                    state("idle", loop=True, transitions=[{"trigger": "scale", "to": "bounce"}]),
                    state("bounce", 0.35, next_state="idle", tracks=[bounce]),
                ]),
            ],
            "children": [
                box("sign", (TRACK_WIDTH, 0.5, 0.3), SIGN, (0, sign_y, 0)),
                obj("pop", [comp("MeshRenderer", shape="box", size=[TRACK_WIDTH, 0.2, 0.2], material=POP)],
                    active=False, position=[0, sign_y + 0.5, 0]),
                *[opening("pass%d" % k, *r) for k, r in enumerate(openings)],
                *[wall_block("wall%d" % k, *r) for k, r in enumerate(walls)],
            ],
        }
    }


# --- blocks, pickups, pits and zones ------------------------------------------------------------
#
# An instance's position replaces its root's, so each root stands at the ground's origin and the
# tagged piece is its child, at its own height.

def standing(name, piece):
    return {"object": obj(name, children=[piece])}


def block(solid):
    """A lane-wide block with a white stripe on top: solid (the car runs into it) or a trigger."""
    look = BLOCK_SOLID if solid else BLOCK_TRIGGER
    size = (2.5, 1.2, 1.0)
    piece = solid_piece("block", size, look, (0, 0.6, 0), tagged("blocking_piece"), trigger=not solid)
    piece["children"] = [box("stripe", (2.52, 0.15, 1.02), STRIPE, (0, 0.3, 0))]
    return standing("block_solid" if solid else "block_trigger", piece)


def tire():
    """A standing tire: one more body segment."""
    wheel_turn = [0, 0, 90]  # cylinders stand along y; the tire rolls about x
    size = (1.2, 0.45, 1.2)
    return standing("tire", {
        "name": "pickup", "tag": tagged("tire_pickup"), "position": [0, 0.6, 0], "rotation": wheel_turn,
        "components": [comp("MeshRenderer", shape="cylinder", size=list(size), material=TIRE),
                       collider((1.4, 2.0, 1.4))],  # after the turn: 2 m across, 1.4 m high and deep
        "children": [box("rim", (0.6, 0.5, 0.6), RIM, shape="cylinder")],
    })


def dead_pit():
    """A black hole across the track; the volume below it ends the run."""
    return {"object": obj("dead_pit", children=[
        box("hole", (TRACK_WIDTH, 0.02, 4), PIT, (0, 0.01, 0)),
        zone("volume", (TRACK_WIDTH, 1.6, 4), tagged("deadly_piece"), (0, -0.5, 0)),
    ])}


def dead_saw():
    """A spinning saw blade standing across a lane; touching it ends the run."""
    return standing("dead_saw", {
        "name": "blade", "tag": tagged("deadly_piece"), "position": [0, 1.2, 0], "rotation": [90, 0, 0],
        "components": [comp("MeshRenderer", shape="cylinder", size=[2.4, 0.2, 2.4], material=SAW),
                       collider((2.4, 0.2, 2.4)), comp("rotate", startp=[0, 6, 0])],
        "children": [box("hub", (0.6, 0.3, 0.6), STRIPE, shape="cylinder")],
    })


def nitro():
    """A nitro can: +1 speed and bigger flames."""
    return standing("nitro", {
        "name": "can", "tag": tagged("nitro_can"), "position": [0, 0.7, 0],
        "components": [comp("MeshRenderer", shape="cylinder", size=[0.6, 1.0, 0.6], material=NITRO),
                       collider((1.6, 1.2, 1.0))],
        "children": [box("cap", (0.3, 0.2, 0.3), NITRO_CAP, (0, 0.6, 0), shape="cylinder")],
    })


def speed_zone():
    """A lane of speed strip: 37 while on it, lit while the car is inside."""
    return standing("speed_zone", {
        "name": "strip", "tag": tagged("speed_zone"), "position": [0, 0.02, 0],
        "components": [comp("MeshRenderer", shape="box", size=[3, 0.04, 10], material=ZONE_OFF),
                       collider((3, 1.0, 10), center=(0, 0.4, 0))],
        "children": [box("chevron%d" % k, (1.6, 0.05, 0.4), ZONE_ON, (0, 0.01, -3 + 3 * k), rotation=[0, 45, 0])
                     for k in range(3)],
    })


def boost_pad():
    """A yellow pad with an arrow: 63 for 2 s, then 45."""
    return standing("boost_pad", {
        "name": "pad", "tag": tagged("boost_pad"), "position": [0, 0.02, 0],
        "components": [comp("MeshRenderer", shape="box", size=[3, 0.04, 3], material=PAD),
                       collider((3, 1.0, 3), center=(0, 0.4, 0))],
        "children": [box("arrow", (0.8, 0.05, 1.8), ARROW, (0, 0.01, 0))],
    })


# --- props ---------------------------------------------------------------------------------------

def mine():
    """A mine held above the track, hidden and harmless: a level that wants it live sets its
    `mineon`, and it drops onto the ground below on the first frame and arms. Child 1 is the
    blast the opponent sets off."""
    return standing("mine", {
        "name": "mine", "tag": tagged("mine_prop"), "position": [0, 3, 0],
        "components": [collider((1.2, 0.8, 1.2)), comp("mine", expose="~/mine/expose")],
        "children": [
            box("shell", (1.0, 0.6, 1.0), MINE, shape="sphere", children=[
                box("light", (0.25, 0.25, 0.25), MINE_LIGHT, (0, 0.35, 0), shape="sphere")]),
            effect("blast", [1.0, 0.5, 0.1, 1], 0.8, rate=200),
            effect("expose", [0.8, 0.75, 0.65, 1], 0.5, rate=120),
        ],
    })


def magnet():
    """A magnet pickup at body height; the player's body takes it."""
    return standing("magnet", {
        "name": "pickup", "tag": "magnet", "position": [0, 1.6, 0],
        "components": [collider((1.6, 1.6, 1.0)), comp("magnet"), comp("OJig", positionJigAmount=[0, 1, 0],
                                                                       scaleJigAmount=[0, 0, 0])],
        "children": [
            box("left", (0.3, 1.0, 0.3), MAGNET, (-0.5, 0, 0)),
            box("right", (0.3, 1.0, 0.3), MAGNET, (0.5, 0, 0)),
            box("bow", (1.3, 0.3, 0.3), MAGNET, (0, 0.5, 0)),
            box("tipl", (0.32, 0.25, 0.32), MAGNET_TIP, (-0.5, -0.55, 0)),
            box("tipr", (0.32, 0.25, 0.32), MAGNET_TIP, (0.5, -0.55, 0)),
        ],
    })


def spinner():
    """A bar sweeping round above the track; it is a block."""
    return {"object": {
        "name": "spinner", "position": [0, 0, 0],
        "components": [comp("rotate", startp=[0, 2.5, 0])],
        "children": [
            box("post", (0.4, 1.4, 0.4), STRIPE, (0, 0.7, 0), shape="cylinder"),
            solid_piece("bar", (7, 0.5, 0.5), BLOCK_TRIGGER, (0, 0.6, 0), tagged("blocking_piece")),
        ],
    }}


def barrel():
    """A barrel by the roadside that breathes a little."""
    return standing("barrel", {
        "name": "drum", "position": [0, 0.6, 0],
        "components": [comp("MeshRenderer", shape="cylinder", size=[0.9, 1.2, 0.9], material=BARREL),
                       comp("barrel"), comp("OJig", power=0.5)],
        "children": [box("ring%d" % k, (0.95, 0.08, 0.95), BARREL_RING, (0, y, 0), shape="cylinder")
                     for k, y in enumerate((-0.35, 0.35))],
    })


def windmill():
    """A roadside windmill; its sails turn with the frames."""
    return {"object": obj("windmill", children=[
        box("tower", (0.8, 4, 0.8), MILL, (0, 2, 0)),
        obj("sails", [comp("rot")], [
            box("sail0", (0.5, 3.4, 0.08), MILL_SAIL),
            box("sail1", (3.4, 0.5, 0.08), MILL_SAIL),
        ], position=[0, 4, -0.5]),
    ])}


KICKER_SIZE = (8.0, 0.4, 15.0)  # wider than the widest car: no spread straddles it
KICKER_ANGLE = 12.0  # degrees the far end rises: it stands 3.1 m up, above the ground probe's reach
KICKER = material("kicker", [0.95, 0.4, 0.1, 1])
KICKER_STAND = material("kicker_stand", [0.45, 0.3, 0.2, 1])


def kicker():
    """A tall ramp tagged "ramp": its far end stands higher than the car can feel the ground
    from, so the car leaves it nose up and flies (and lands with the bounce). A plank whose
    near end is flush with the ground, on a stand that is only a look."""
    w, h, length = KICKER_SIZE
    a = math.radians(KICKER_ANGLE)
    top = length * math.sin(a)
    centre = [0, length / 2 * math.sin(a) - h / 2 * math.cos(a), length / 2 * math.cos(a)]
    plank = box("plank", KICKER_SIZE, KICKER, [round(c, 4) for c in centre], rotation=[-KICKER_ANGLE, 0, 0])
    plank["tag"] = tagged("ramp_plank")
    plank["components"].append(comp("BoxCollider", size=list(KICKER_SIZE)))
    stand = box("stand", (w - 0.4, top - 0.3, 1.0), KICKER_STAND,
                (0, (top - 0.3) / 2, round(length * math.cos(a) - 0.6, 4)))
    return {"object": obj("kicker", children=[plank, stand])}


PREFABS = {
    "gate_narrow": lambda: gate("narrow"),
    "gate_wide": lambda: gate("wide"),
    "gate_high": lambda: gate("high"),
    "gate_low": lambda: gate("low"),
    "block_solid": lambda: block(True),
    "block_trigger": lambda: block(False),
    "tire": tire,
    "dead_pit": dead_pit,
    "dead_saw": dead_saw,
    "nitro": nitro,
    "speed_zone": speed_zone,
    "boost_pad": boost_pad,
    "mine": mine,
    "magnet": magnet,
    "spinner": spinner,
    "barrel": barrel,
    "windmill": windmill,
    "kicker": kicker,
}


def slide_materials():
    """The car's speed-zone looks: m1 while inside a zone, m2 after."""
    return {"m1": ZONE_ON, "m2": ZONE_OFF}


def place(piece, z, x=0.0, **extra):
    """A prefab instance on the track."""
    o = {"prefab": "prefabs/%s.json" % piece, "position": [x, 0, z]}
    o.update(extra)
    return o


# --- the test track -------------------------------------------------------------------------------

TEST_DIR = LEVELS / "tests" / "obstacles"
GROUND = material("test_ground", [0.7, 0.72, 0.76, 1])


def test_ground(length):
    size = [TRACK_WIDTH, 1, length]
    piece = box("ground", size, GROUND, (0, -0.5, length / 2 - 10))
    piece["components"].append(comp("BoxCollider", size=size))
    return piece


OBSTACLE_RUN = 200
SHOWCASE_SPACING = 25


def obstacle_run():
    """The car, undriven by a finger, keeps its start shape: it fits the narrow gate, takes a tire,
    does not fit the first wide gate (a segment lost) nor the second (the run ends)."""
    return obj(named("track_root"), children=[
        test_ground(OBSTACLE_RUN),
        place("gate_narrow", 30),
        place("tire", 55),
        place("gate_wide", 80),
        place("gate_wide", 110),
    ])


def showcase_pieces():
    return [p for p in PREFABS if p not in ("barrel", "windmill")]


def showcase_length():
    """Room for every piece, then the finish line 40 m before the ground's end."""
    return 20 + SHOWCASE_SPACING * len(showcase_pieces()) + race.FINISH_BEFORE_END


def showcase():
    """Every piece once, for a designer to look at (two rows, side props along the edge)."""
    pieces = showcase_pieces()
    children = [test_ground(showcase_length())]
    children += [place(p, 20 + SHOWCASE_SPACING * k, **(LIVE if p == "mine" else {})) for k, p in enumerate(pieces)]
    children += [place("barrel", 10 + 25 * k, x=6) for k in range(len(pieces))]
    children += [place("windmill", 22 + 50 * k, x=-7) for k in range(len(pieces) // 2)]
    return obj(named("track_root"), children=children)


def with_track(scene, track, length):
    """The level scene `scene` with its object named "track" replaced by `track`, whose ground
    runs `length` metres from z = -10. The finish line, its marker "winbase" and the end bonus
    move to the new ground's end, placed as a level places them."""
    end = length - 10
    finish = end - race.FINISH_BEFORE_END
    marker = obj(named("finish_marker"), position=[0, 0, finish])
    moved = {"prefabs/finish.json": finish, "prefabs/end_bonus.json": end + end_bonus.GAP}
    objects = []
    for o in scene["objects"]:
        if o.get("name") == named("track_root"):
            o = dict(track, children=track.get("children", []) + [marker])
        elif o.get("prefab") in moved:
            o = dict(o, position=o["position"][:2] + [moved[o["prefab"]]])
        objects.append(o)
    return {"objects": objects}


# What sets a mine off: a track's `live` mine is an instance of the armed one.
LIVE = {"overrides": {"mine": {"components": {"mine": {"mineon": True}}}}}


def live_mine():
    return {"object": dict({"prefab": "prefabs/mine.json"}, **LIVE)}


def write_prefabs():
    for name, build in PREFABS.items():
        write(LEVELS / "prefabs" / (name + ".json"), build())
    write(LEVELS / "prefabs" / "mine_live.json", live_mine())


def write_test_track(scene):
    """levels/tests/obstacles: its own build list, the scenes and a copy of levels/prefabs (a
    levels folder's includes may not leave it)."""
    write(TEST_DIR / "obstacles.json", with_track(scene, obstacle_run(), OBSTACLE_RUN))
    write(TEST_DIR / "showcase.json", with_track(scene, showcase(), showcase_length()))
    write(TEST_DIR / "build.json", {"scenes": ["obstacles.json", "showcase.json"]})
    shutil.rmtree(TEST_DIR / "prefabs", ignore_errors=True)
    shutil.copytree(LEVELS / "prefabs", TEST_DIR / "prefabs")
