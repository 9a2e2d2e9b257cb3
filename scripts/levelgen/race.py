"""The race: the opponent car and its lane, the finish line, the opponent's progress bar, the
end-bonus marker the finish shows and the first level's tutorial hint.

The opponent races on a lane of its own right beside the main track, so the two cars never
shove each other and the chase camera shows the rival while it is ahead; its lane has its own
tires, blocks and mines, and the finish line spans both lanes. Each level sets the opponent's
speed and head start (the `rival` line of its track description).
"""

from levelgen.common import (CLEAR, LEVELS, NAMES_LAYOUT, anchors, box, checked_places, comp, image, named, obj, tagged,
                             text, write)

FINISH_BEFORE_END = 40.0  # metres of track left behind the finish line for the end bonus
OPPONENT_SPEED = 16.0  # below the player's, so a clean run wins
SEGMENTS = 3
SEGMENT_LENGTH = 2.2


def lane_x():
    """The opponent lane's centre, as the game states it (`axle rules`); the main track spans
    x -5..5."""
    from levelgen import layout
    return layout.RULES["opponent_lane_x"]


def lane_width():
    from levelgen import layout
    return layout.RULES["opponent_lane_width"]

# Four looks: (name, body colour, cabin shape, cabin size, ornament colour).
LOOKS = [
    ("look_racer", [0.9, 0.2, 0.2, 1], "box", (1.0, 0.35, 1.2), [1, 0.9, 0.2, 1]),
    ("look_bubble", [0.2, 0.75, 0.35, 1], "sphere", (0.9, 0.9, 0.9), [1, 1, 1, 1]),
    ("look_tower", [0.95, 0.6, 0.1, 1], "box", (0.7, 0.9, 0.7), [0.2, 0.2, 0.9, 1]),
    ("look_pill", [0.55, 0.25, 0.8, 1], "capsule", (0.6, 0.9, 0.6), [0.2, 0.9, 0.9, 1]),
]

BODY = {"name": "enemy_body", "color": [0.22, 0.22, 0.26, 1]}
WHEEL = {"name": "enemy_wheel", "color": [0.08, 0.08, 0.1, 1]}
SPARK = [1, 0.8, 0.3, 1]
FLAME = [1, 0.45, 0.1, 1]


def effect(name, colour, looping=False, duration=0.6, position=(0, 0, 0)):
    return obj(name, [comp("ParticleEffect", looping=looping, duration=duration, color=colour, rate=60)],
               position=list(position))


def wheel(name, x, z=0.0, extra=()):
    piece = box(name, (0.7, 0.3, 0.7), WHEEL, (x, 0.35, z), shape="cylinder", rotation=[0, 0, 90])
    piece["components"] += list(extra)
    return piece


def hidden(piece):
    """Segments not in use start hidden: the opponent hides nothing at creation."""
    for c in piece.get("components", []):
        if c["type"] == "MeshRenderer":
            c["enabled"] = False
    for child in piece.get("children", []):
        hidden(child)
    return piece


def segment(k):
    """Segment k: child 0 the body (with its ornament), 1 and 2 the wheels, 3 and 4 the anchors
    the rear part's followers sit at while this is the last segment in use."""
    z = -SEGMENT_LENGTH * (k + 1)
    base = "~/segments/seg%d" % k
    seg_body = box("segbody", (1.1, 0.45, 1.9), BODY, (0, 0.75, 0))
    seg_body["components"] += [comp("amongchar", among=base + "/segbody/flag")]
    seg_body["components"] += [comp("follow1", bodyfol="~/body")]
    seg_body["children"] = [
        box("flag", (0.15, 0.6, 0.15), {"name": "enemy_flag", "color": [1, 1, 1, 1]}, (0, 0.5, 0), active=False),
        obj("trim"),
        obj("pop0", active=False),
        obj("pop1", active=False),
    ]
    return hidden(checked_places(obj(
        "seg%d" % k,
        children=[
            seg_body,
            wheel("rw", 0.85, extra=[comp("follow", wheelfol="~/rw")]),
            wheel("lw", -0.85, extra=[comp("follow", wheelfol="~/lw")]),
            obj("anchor3", position=[-0.6, 0.6, -1.0]),
            obj("anchor4", position=[0.6, 0.6, -1.0]),
        ],
        position=[0, 0, z],
    ), [(NAMES_LAYOUT["segment_body_child"], "segbody")] + anchors("segment_anchors", "anchor4", "anchor3")))


def rear_part():
    """The rear part (rearback, two followstatic tail lights) and the `rear` piece on the body."""
    light = {"name": "enemy_light", "color": [1, 0.15, 0.1, 1]}
    lights = [
        obj("light0", [comp("MeshRenderer", shape="box", size=[0.25, 0.2, 0.1], material=light),
                       comp("followstatic", follow="~/anchor5")], position=[0.5, 0, 0]),
        obj("light1", [comp("MeshRenderer", shape="box", size=[0.25, 0.2, 0.1], material=light),
                       comp("followstatic", follow="~/anchor4")], position=[-0.5, 0, 0]),
    ]
    rear = obj("rear", [comp("rearback")], lights, position=[0, 0.6, -1.3])
    rearon = obj("rearon", [comp("MeshRenderer", shape="box", size=[0.8, 0.15, 0.3], material=BODY),
                            comp("rear", body="~/body")], position=[0, 0.3, -1.0])
    return [rear], rearon


def look(name, colour, shape, size, ornament):
    return obj(
        name,
        children=[
            box("shell", (1.3, 0.5, 2.3), {"name": name, "color": colour}, (0, 0.8, 0)),
            box("cabin", size, {"name": name + "_cabin", "color": ornament}, (0, 1.3, -0.2), shape=shape),
        ],
        active=False,
    )


def opponent():
    rears, rearon = rear_part()
    body = box("body", (1.0, 0.3, 2.0), BODY, (0, 0.55, 0))
    body["children"] = [rearon]
    car = obj(
        "Opponent",
        [
            comp("RigidBody", mass=1.0, drag=1.5, freezeRotationX=True, freezeRotationY=True, freezeRotationZ=True),
            comp(
                "slide1",
                speed=OPPONENT_SPEED,
                i=0,
                carbody=["~/segments/seg%d" % k for k in range(SEGMENTS)],
                rotatespeed=0.0,
                rw="~/rw",
                lw="~/lw",
                body="~/body",
                m1={"name": "zone_lit", "color": [0.3, 1, 0.5, 0.9]},
                m2={"name": "zone", "color": [0.2, 0.6, 1, 0.6]},
                rwp="~/effects/rwp",
                lwp="~/effects/lwp",
                rwp1="~/effects/rwp1",
                lwp1="~/effects/lwp1",
                expl="~/effects/expl",
                firer="~/effects/firer",
                firel="~/effects/firel",
                rear="~/rear",
                rearon="~/body/rearon",
            ),
        ],
        [
            body,
            wheel("rw", 0.85),
            wheel("lw", -0.85),
            obj("collider", [comp("BoxCollider", size=[1.4, 0.8, 2.4], center=[0, 0.4, 0])], tag=tagged("opponent_car")),
            obj("anchor4", position=[0.6, 0.6, -1.3]),
            obj("anchor5", position=[-0.6, 0.6, -1.3]),
            obj("looks", [comp("randomopponent")], [look(*l) for l in LOOKS]),
            obj("segments", children=[segment(k) for k in range(SEGMENTS)]),
            obj(
                "effects",
                children=[
                    effect("rwp", SPARK, position=(0.9, 0.3, 0)),
                    effect("lwp", SPARK, position=(-0.9, 0.3, 0)),
                    effect("rwp1", SPARK, position=(0.9, 0.3, 0)),
                    effect("lwp1", SPARK, position=(-0.9, 0.3, 0)),
                    effect("expl", [1, 0.3, 0.1, 1], duration=1.2, position=(0, 1, 0)),
                    effect("firer", FLAME, looping=True, position=(0.4, 0.5, -1.4)),
                    effect("firel", FLAME, looping=True, position=(-0.4, 0.5, -1.4)),
                ],
            ),
        ]
        + rears,
    )
    return {"object": checked_places(car, anchors("bare_car_anchors", "anchor5", "anchor4"))}


def progress_bar():
    """The opponent's progress: a slider and its red fill under the player's bar, labelled."""
    return [
        obj("rival", [text((0.5, 0), (150, 40), "RIVAL", 30, (-435, 375))]),
        obj(named("rival_bar"), [comp("UiSlider", anchor=[0.5, 0], offset=[0, 378], size=[600, 30],
                             color=[0.3, 0.1, 0.1, 0.8])]),
        obj(named("rival_fill"), [image((0.5, 0), (600, 22), [0.95, 0.25, 0.2, 1], (0, 378), fill=0.0, filled=True)]),
    ]


def track_end(index):
    """The far end of the main track, from the level's description (levelgen/layout.py)."""
    from levelgen import layout
    return layout.track_end(index)


def finish_z(index):
    return track_end(index) - FINISH_BEFORE_END


def finish_width():
    return lane_x() + lane_width() / 2 + 5


def finish_centre_x():
    return (lane_x() + lane_width() / 2 - 5) / 2


def finish_line():
    """The finish: a trigger across both lanes with its effect, and a banner on the ground."""
    banner = {"name": "finish_banner", "color": [1, 1, 1, 0.9]}
    width = finish_width()
    return {
        "object": obj(
            "finish",
            [comp("win", win1="~/confetti"), comp("BoxCollider", size=[width, 4, 1], isTrigger=True)],
            [
                effect("confetti", [1, 0.85, 0.2, 1], duration=2.0, position=(0, 2, 0)),
                box("banner", (width, 0.05, 1), banner, (0, -1.97, 0)),
            ],
        )
    }


def tutorial():
    """The first level's hint, gone at the first touch."""
    return obj(
        "tutorial",
        [comp("tutoff"), image((0.5, 0.42), (820, 240), [0, 0, 0, 0.45])],
        [
            obj(named("drag_hand"), [image((0.5, 0.42), (110, 110), [1, 1, 1, 0.9], (0, -50))]),
            obj("words", [text((0.5, 0.42), (800, 90), "DRAG SIDEWAYS TO FIT THROUGH", 46, (0, 50))]),
        ],
    )


def pickup(name, tag, size, colour, extra_children=()):
    """A lane piece standing on the lane's ground, as a prefab."""
    piece = box(name, size, {"name": name, "color": colour}, (0, size[1] / 2, 0))
    piece["tag"] = tag
    piece["components"].append(comp("BoxCollider", size=list(size), isTrigger=True))
    if extra_children:
        piece["children"] = list(extra_children)
    return {"object": obj(name, children=[piece])}


def lane_ground():
    """One piece of ground (a fast box catches on the seam between two), 100 m long: a level
    scales it to its length."""
    width = lane_width()
    ground = box("ground", (width, 1, 100), {"name": "lane_ground", "color": [0.7, 0.66, 0.6, 1]})
    ground["components"].append(comp("BoxCollider", size=[width, 1, 100]))
    return {"object": ground}


def lane_prefabs():
    """The opponent lane's pieces, each standing at its root's origin."""
    blast = effect("blast", [1, 0.4, 0.1, 1], duration=1.0)
    return {
        "lane_ground": lane_ground(),
        "lane_tire": pickup("lane_tire", tagged("tire_pickup"), (1.2, 1.2, 0.6), [0.1, 0.1, 0.1, 1]),
        "lane_block": pickup("lane_block", tagged("blocking_piece"), (3, 1.5, 0.6), [0.9, 0.5, 0.2, 1]),
        "lane_mine": pickup("lane_mine", tagged("mine_prop"), (1, 0.4, 1), [0.3, 0.3, 0.35, 1], [obj("cap"), blast]),
    }


def lane(index):
    """The opponent's lane: its ground beside the main track and what it meets on the way."""
    end = track_end(index)
    length = end + 10

    def at(piece, z, name):
        return {"prefab": "prefabs/%s.json" % piece, "name": name, "position": [0, 0, round(z, 2)]}

    ground = {"prefab": "prefabs/lane_ground.json", "position": [0, -0.5, end - length / 2],
              "scale": [1, 1, length / 100]}
    pieces = [ground]
    goal = finish_z(index)
    spots = [goal * f for f in (0.2, 0.35, 0.5, 0.65, 0.8)]
    # No speed zone: its boost would leave the opponent at 28 for good, past any level's tuning.
    pieces += [at("lane_tire", spots[0], "tire0"), at("lane_block", spots[1], "block0"),
               at("lane_tire", spots[2], "tire1"), at("lane_block", spots[3], "block1")]
    if index >= 19:
        pieces.append(at("lane_mine", spots[3] + 12, "mine0"))
    return obj("enemylane", children=pieces, position=[lane_x(), 0, 0])


def write_prefabs():
    write(LEVELS / "prefabs" / "opponent.json", opponent())
    write(LEVELS / "prefabs" / "finish.json", finish_line())
    write(LEVELS / "prefabs" / "tutorial.json", {"object": tutorial()})
    for name, prefab in lane_prefabs().items():
        write(LEVELS / "prefabs" / (name + ".json"), prefab)


def race_objects(index):
    """What every level scene adds for the race (index is the build index)."""
    from levelgen import layout
    speed, ahead = layout.rival(index)
    objects = [
        {"prefab": "prefabs/opponent.json", "position": [lane_x(), 0, ahead],
         "overrides": {"": {"components": {"slide1": {"speed": speed}}}}},
        lane(index),
        {"prefab": "prefabs/finish.json", "position": [finish_centre_x(), 2, finish_z(index)]},
    ]
    if index == 0:
        objects.append({"prefab": "prefabs/tutorial.json"})
    return objects
