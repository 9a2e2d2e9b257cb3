"""The stretch behind the finish line and the screens at its end.

- prefabs/end_bonus.json: "endbonus", the stretch the winning car runs into: coin gates
  ("coinpass") and gems ("gempass") that fill the chest, "boblock" walls that each cost a spare
  segment and end the run as a win on the bare car, the finish chest "chestepic" (tag "chest")
  and a solid "chestramp" behind it that stops a car that got past the chest. Child 0, the
  "BONUS" arch, stays hidden until the finish line shows it on a win.
- prefabs/levelcomp.json: the level-complete panel "levelcomp" (shade, title, bonus text, and the
  payout's three-times and collect buttons), all hidden until the chest opens.
- prefabs/reward_camera.json: "rewardcamera", the camera of the skin offer, with the reward popup
  (prefabs/reward_popup.json, named "rewardpopup") as child 0 and the seven skin showcases as the
  children of child 1, in catalogue order.

Every level places the stretch at end_bonus_z(index), a little past the end of the track, with
flush ground from the track's end onward.
"""

from . import payout
from .common import LEVELS, SKINS, box, comp, image, named, obj, tagged, text, write


TRACK_SEGMENT = 20.0  # the track's ground boxes, as scripts/gen_levels.py lays them
GAP = 40.0  # room past the track's end for the finish line and the finish marker
LENGTH = 120.0  # the stretch's own ground, from end_bonus_z on
WIDTH = 10.0

GOLD = {"name": "bonus_gold", "color": [1.0, 0.8, 0.15, 1]}
GEM = {"name": "bonus_gem", "color": [0.3, 0.9, 1.0, 1]}
BRICK = {"name": "bonus_brick", "color": [0.85, 0.35, 0.25, 1]}
WOOD = {"name": "chest_wood", "color": [0.55, 0.33, 0.15, 1]}
RAMP = {"name": "chest_ramp", "color": [0.45, 0.45, 0.5, 1]}
FLOOR = [{"name": "bonus_floor_light", "color": [0.95, 0.88, 0.62, 1]},
         {"name": "bonus_floor_dark", "color": [0.88, 0.78, 0.5, 1]}]

COIN_GATES = [8, 18, 28]  # z from the stretch's start
GEMS = [13, 23, 33, 38]
BOBLOCKS = [60, 66, 72, 78, 84, 90]  # low walls: the chest shows over them
CHEST_Z = 100
RAMP_Z = 104


def track_end(index):
    """The far end of the main track, from the level's description (levelgen/layout.py)."""
    from levelgen import layout
    return layout.track_end(index)


def end_bonus_z(index):
    """World z of the stretch's start for level `index`: its first coin gate is 8 m further."""
    return track_end(index) + GAP


def trigger(size):
    return comp("BoxCollider", size=list(size), isTrigger=True)


def coin_gate(k, z):
    """A full-width trigger: every car shape passes it; the coin shows where it is."""
    return obj("coinpass%d" % k, [trigger((WIDTH, 3, 1))], [
        box("coin", (1.2, 0.15, 1.2), GOLD, (0, 1.4, 0), shape="cylinder", rotation=[90, 0, 0]),
        box("postr", (0.3, 3, 0.3), GOLD, (WIDTH / 2, 1.5, 0)),
        box("postl", (0.3, 3, 0.3), GOLD, (-WIDTH / 2, 1.5, 0)),
    ], tag=tagged("coin_gate"), position=[0, 0, z])


def gem(k, z):
    """The gem's own renderer is switched off when the car collects it."""
    return obj("gempass%d" % k, [
        comp("MeshRenderer", shape="sphere", size=[0.8, 0.8, 0.8], material=GEM),
        trigger((WIDTH, 3, 1)),
    ], tag=tagged("gem_gate"), position=[0, 1, z])


def boblock(k, z):
    size = (WIDTH, 1.5, 0.6)
    return obj("boblock%d" % k, [
        comp("MeshRenderer", shape="box", size=list(size), material=BRICK),
        trigger(size),
    ], tag=tagged("bonus_block"), position=[0, size[1] / 2, z])


def chest():
    opening = {"name": "opening", "length": 0.5, "next": "open",
               "tracks": [{"target": "lid", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, 110, 0, 0]]}]}
    animator = comp("Animator", defaultState="closed", states=[
        {"name": "closed", "transitions": [{"trigger": "chestopen", "to": "opening"}]},
        opening,
        {"name": "open", "loop": True,
         "tracks": [{"target": "lid", "property": "rotation", "keys": [[0, 110, 0, 0]]}],
         "transitions": [{"trigger": "chestopen", "to": "opening"}]},
    ])
    return obj(named("chest"), [
        comp("MeshRenderer", shape="box", size=[3.6, 2.0, 2.4], material=WOOD),
        comp("BoxCollider", size=[3.6, 2.0, 2.4]),
        comp("openchestcoin", coinchest="~/%s/coinburst" % named("chest"), gem=0),
        animator,
    ], [
        # Hinged along its far edge: it swings up and away from the camera behind the car.
        obj("lid", children=[box("top", [3.7, 0.6, 2.5], GOLD, (0, 0.3, -1.25))], position=[0, 1.0, 1.25]),
        obj("coinburst", [comp("ParticleEffect", duration=1.5, color=GOLD["color"], rate=80)],
            position=[0, 1.8, 0]),
    ], tag=tagged("finish_chest"), position=[0, 1.0, CHEST_Z])


def chest_ramp():
    size = (WIDTH, 1.2, 1)
    return obj("chestramp", [
        comp("MeshRenderer", shape="box", size=list(size), material=RAMP),
        comp("BoxCollider", size=list(size)),
    ], tag=tagged("chest_ramp"), position=[0, size[1] / 2, RAMP_Z])


def floor(k, z0, length):
    piece = box("floor%d" % k, (WIDTH, 1, length), FLOOR[k % 2], (0, -0.5, z0 + length / 2))
    piece["components"].append(comp("BoxCollider", size=[WIDTH, 1, length]))  # untagged, solid
    return piece


def bonus_arch():
    """Child 0: the arch over the stretch's start, shown by the finish line on a win."""
    return obj("bonusarch", children=[
        box("postr", (0.5, 5, 0.5), GOLD, (WIDTH / 2 + 0.5, 2.5, 0)),
        box("postl", (0.5, 5, 0.5), GOLD, (-WIDTH / 2 - 0.5, 2.5, 0)),
        box("beam", (WIDTH + 1.5, 0.8, 0.5), GOLD, (0, 5, 0)),
    ], active=False, position=[0, 0, 2])


def end_bonus():
    pieces = [bonus_arch()]
    pieces += [floor(k, k * 20.0, 20.0) for k in range(int(LENGTH // 20))]
    pieces += [coin_gate(k, z) for k, z in enumerate(COIN_GATES)]
    pieces += [gem(k, z) for k, z in enumerate(GEMS)]
    pieces += [boblock(k, z) for k, z in enumerate(BOBLOCKS)]
    pieces += [chest(), chest_ramp(), bridge()]
    return {"object": obj(named("end_bonus"), children=pieces)}


def bridge():
    """Last: the ground over the gap between the track's end and the stretch."""
    piece = floor(0, -GAP, GAP)
    piece["name"] = "bridge"
    return piece


def panel_path():
    """The level-complete panel's scene path."""
    return "levelcanvas/" + named("level_complete")


def level_complete():
    """Under a root of its own: the chest activates that root for the skin offer."""
    bonus = obj("bonus", [image((0.5, 0.45), (520, 160), [0.1, 0.1, 0.2, 0.85])], [
        obj("bonustext", [text((0.5, 0.5), (480, 140), "+0", 96, color=GEM["color"])]),
    ], active=False)
    panel = obj(named("level_complete"), children=[
        obj("shade", [image((0.5, 0.5), (1080, 1920), [0, 0, 0, 0.55])], active=False),
        obj("title", [text((0.5, 0.3), (960, 160), "LEVEL COMPLETE", 100)], active=False),
        bonus,
    ] + payout.panel_buttons())
    return {"object": obj("levelcanvas", children=[panel])}


def showcase(skin):
    key, _, colour = SKINS[skin]
    material = {"name": "showcase_" + key, "color": colour}
    tyre = {"name": "showcase_tyre", "color": [0.1, 0.1, 0.12, 1]}
    wheels = [box("wheel%d" % k, (0.7, 0.3, 0.7), tyre, (x, 0.35, z), shape="cylinder", rotation=[0, 0, 90])
              for k, (x, z) in enumerate([(0.7, 0.8), (-0.7, 0.8), (0.7, -0.8), (-0.7, -0.8)])]
    return obj("showcase_" + key, children=[
        box("body", (1.2, 0.5, 2.4), material, (0, 0.75, 0)),
        box("cabin", (0.9, 0.4, 1.1), material, (0, 1.2, -0.2)),
    ] + wheels, active=False, rotation=[0, 150, 0])


def reward_camera():
    """Far from the track, looking at the showcase of the skin on offer."""
    popup = {"prefab": "prefabs/reward_popup.json", "name": named("reward_popup")}
    holder = obj("showcases", children=[showcase(skin) for skin in range(1, len(SKINS))], position=[0, -1.4, 14])
    return {"object": obj(named("reward_camera"), [comp("Camera", enabled=False, fieldOfView=40, farClip=30)], [popup, holder],
                          position=[0, -200, 0])}


def write_prefabs():
    write(LEVELS / "prefabs" / "end_bonus.json", end_bonus())
    write(LEVELS / "prefabs" / "levelcomp.json", level_complete())
    write(LEVELS / "prefabs" / "reward_camera.json", reward_camera())


def level_objects(index):
    """What level `index` adds: the stretch with ground back to the track's end, and the screens."""
    return [
        {"prefab": "prefabs/end_bonus.json", "position": [0, 0, end_bonus_z(index)]},
        {"prefab": "prefabs/levelcomp.json"},
        {"prefab": "prefabs/reward_camera.json"},
    ]
