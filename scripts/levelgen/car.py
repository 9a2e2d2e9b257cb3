"""The player car's build, the HUD pieces it looks up and the track pieces it drives on.

Car variant layout (other areas find these by index): 0 "body" (its visuals lift with it),
1 "rw", 2 "lw" (wheels with their own solid colliders), 3 "eyetarget", 4 and 5 the rear anchors,
6 "collider" (the solid collision body tagged "Player", kept at the body's height by the car),
then the trails, the effects and whatever the other areas append.
"""

import math

from levelgen.common import (LEVELS, NAMES_LAYOUT, SKINS, anchors, box, checked_places, comp, image, named, obj, tagged,
                             text, write)

WHEEL_RADIUS = 0.4
BODY_REST = -0.3  # the body's local height with the finger at the far left (posY 0)
SHELL = (1.3, 0.5, 2.4)
SHELL_HEIGHT = 0.75  # centre of the shell above the ground at rest
TRAIL = [0.15, 0.15, 0.18, 1]


def effect(name, colour, position=(0, 0, 0), looping=False, duration=0.6, rate=40):
    return obj(name, [comp("ParticleEffect", looping=looping, duration=duration, color=colour, rate=rate)],
               position=list(position))


def wheel(name, x, material):
    size = [0.8, 0.35, 0.8]
    piece = box(name, size, material, (x, WHEEL_RADIUS, 0), shape="cylinder", rotation=[0, 0, 90])
    # A box, not a cylinder: boxes slide smoothly over the seams between ground pieces.
    piece["components"].append(comp("BoxCollider", size=size))
    return piece


def trail(name, x):
    return obj(name, [comp("ParticleEffect", looping=True, playOnLoad=True, color=TRAIL, rate=25)],
               [box("streak", (0.3, 0.05, 1.6), {"name": "trail", "color": TRAIL}, (0, 0, -0.9))],
               position=[x, WHEEL_RADIUS - 0.3, 0])


def effects():
    fire = [1, 0.45, 0.1, 1]
    return [
        effect("wind", [1, 1, 1, 0.5], (0, 1.2, 1.5), looping=True, rate=30),
        effect("wind1", [0.7, 0.9, 1, 0.6], (0, 1.2, 1.5), looping=True, rate=50),
        effect("rwp", [1, 0.9, 0.4, 1], (0.7, 0.2, 0.4)),
        effect("lwp", [1, 0.9, 0.4, 1], (-0.7, 0.2, 0.4)),
        effect("coinp", [1, 0.85, 0.1, 1], (0, 1.4, 0)),
        effect("coinp1", [0.3, 0.9, 1, 1], (0, 1.4, 0)),
        effect("firer", fire, (0.35, 0.7, -1.3), looping=True, rate=60),
        effect("firel", fire, (-0.35, 0.7, -1.3), looping=True, rate=60),
        effect("expl", [1, 0.35, 0.05, 1], (0, 0.8, 0), duration=1.0, rate=120),
    ]


def slide_fields(skin, extras):
    at = "~/car%d/" % skin
    fields = {
        "carbody": [],
        "i": 0,
        "rotatespeed": 0.5,
        "speed": 18.0,
        "rw": at + named("variant_right_wheel"),
        "lw": at + named("variant_left_wheel"),
        "body": at + named("variant_body"),
        "m1": {"name": "zone_on", "color": [1, 0.85, 0.2, 1]},
        "m2": {"name": "zone_off", "color": [0.35, 0.6, 1, 1]},
        "trail": at + "trail",
        "trail1": at + "trail1",
        "speedf": 18.0,
    }
    for name in ("wind", "wind1", "rwp", "lwp", "coinp", "coinp1", "firer", "firel", "expl"):
        fields[name] = at + name
    fields.update(extras)
    return fields


def car_variant(skin, extras, slide_extras):
    """Car variant `skin` under "MainCar": slide, a dynamic body and the fixed children."""
    key, _, colour = SKINS[skin]
    dark = [c * 0.45 for c in colour[:3]] + [1]
    lift = SHELL_HEIGHT - BODY_REST  # shell centre above the body object
    body = obj(named("variant_body"), children=[
        box("shell", SHELL, {"name": "body_" + key, "color": colour}, (0, lift, 0)),
        box("cabin", (0.9, 0.4, 1.1), {"name": "cabin_" + key, "color": dark}, (0, lift + 0.45, -0.2)),
    ], position=[0, BODY_REST, 0])
    wheel_look = {"name": "wheel_" + key, "color": [0.1, 0.1, 0.12, 1]}
    collider = obj(named("variant_collider"), [comp("BoxCollider", size=list(SHELL))], tag=tagged("player_car"),
                   position=[0, SHELL_HEIGHT, 0])
    rigid = comp("RigidBody", mass=1.0, freezeRotationX=True, freezeRotationY=True, freezeRotationZ=True)
    at = "~/car%d/" % skin
    return checked_places(obj(
        "car%d" % skin,
        [comp("slide", **slide_fields(skin, slide_extras)), rigid],
        [
            body,
            wheel(named("variant_right_wheel"), 0.7, wheel_look),
            wheel(named("variant_left_wheel"), -0.7, wheel_look),
            obj(named("eye_target"), position=[0, 0.8, 0]),
            # The bare car's rear anchors ride with the wheels' spread.
            obj("anchor4", [comp("followstatic", follow=at + named("variant_right_wheel"))],
                position=[0.7, WHEEL_RADIUS, -1.2]),
            obj("anchor5", [comp("followstatic", follow=at + named("variant_left_wheel"))],
                position=[-0.7, WHEEL_RADIUS, -1.2]),
            collider,
            trail("trail", 0.8),
            trail("trail1", -0.9),
        ] + effects() + list(extras),
        active=False,
    ), [(p["index"], p["name"]) for p in NAMES_LAYOUT["variant_children"]]
       + anchors("bare_car_anchors", "anchor5", "anchor4"))


# --- HUD pieces the car looks up ----------------------------------------------------------------


def popup(name, x, caption="+1", colour=(1, 0.85, 0.2, 1)):
    # The car hides the text (and the animator) when it is made; the pulse shows it for 0.8 s and
    # then switches the popup's components off again, until the next pickup plays it.
    pulse = {"name": "scale", "length": 0.8, "loop": False, "next": "",
             "tracks": [{"target": "", "property": "scale",
                         "keys": [[0, 1, 1, 1], [0.2, 1.35, 1.35, 1], [0.4, 1, 1, 1]]},
                        {"target": "", "property": "enabled", "keys": [[0, 1, 0, 0], [0.8, 0, 0, 0]]}]}
    return obj(name, [text((x, 0.3), (300, 120), caption, 90, color=list(colour)),
                      comp("Animator", states=[pulse], defaultState="scale")])


def progress_bar():
    """The car's progress bar ("slider" with its fill "islider"), labelled as the player's."""
    return [
        obj("you", [text((0.5, 0), (150, 40), "YOU", 30, (-435, 330))]),
        obj(named("progress_bar"), [comp("UiSlider", anchor=[0.5, 0], offset=[0, 330], size=[700, 36], minValue=0,
                            maxValue=1, value=0, color=[1, 1, 1, 0.25])]),
        obj(named("progress_fill"), [image((0.5, 0), (700, 36), [0.25, 0.85, 0.4, 1], (0, 330), fill=0.0, filled=True)]),
    ]


def hud_pieces():
    """The two pickup popups and the one of a lost segment."""
    return [popup(named("tire_popup"), 0.35), popup(named("second_tire_popup"), 0.65),
            popup(named("loss_popup"), 0.5, "-1", (1, 0.3, 0.25, 1))]


# --- track pieces -------------------------------------------------------------------------------

RAMP_SIZE = (6.0, 0.4, 12.0)
RAMP_ANGLE = 8.0  # degrees the far end rises
RAIL_SIZE = (0.6, 0.3, 20.0)
RAIL_RISE = 0.04  # how far a rail stands out of the ground: within the road lip a wheel rides over


def ramp_prefab():
    """A solid plank tagged "ramp", its near end flush with the ground at the local origin."""
    w, h, length = RAMP_SIZE
    a = math.radians(RAMP_ANGLE)
    # Centre of the tilted plank so that its top surface starts at (0, 0, 0).
    centre = [0, length / 2 * math.sin(a) - h / 2 * math.cos(a), length / 2 * math.cos(a)]
    plank = box("plank", RAMP_SIZE, {"name": "ramp", "color": [0.95, 0.55, 0.15, 1]},
                [round(c, 4) for c in centre], rotation=[-RAMP_ANGLE, 0, 0])
    plank["tag"] = tagged("ramp_plank")
    plank["components"].append(comp("BoxCollider", size=list(RAMP_SIZE)))
    return {"object": obj("ramp", children=[plank])}


def lane_prefab():
    """Two low rails tagged "lane" at x = +-2, sunk into the ground but for a lip: a narrow car
    drives between them, a wide one on top of them."""
    rails = []
    for name, x in (("right", 2.0), ("left", -2.0)):
        rail = box(name, RAIL_SIZE, {"name": "lane", "color": [0.3, 0.3, 0.36, 1]},
                   (x, RAIL_RISE - RAIL_SIZE[1] / 2, RAIL_SIZE[2] / 2))
        rail["tag"] = tagged("lane_rail")
        rail["components"].append(comp("BoxCollider", size=list(RAIL_SIZE)))
        rails.append(rail)
    return {"object": obj("lane", children=rails)}


def write_prefabs():
    write(LEVELS / "prefabs" / "ramp.json", ramp_prefab())
    write(LEVELS / "prefabs" / "lane.json", lane_prefab())


