"""The stretch car's anatomy: extra body segments, the rear part and the connectors.

Each car variant `carN` gets, after its fixed children, SEGMENTS segments trailing behind it,
the connectors of the bare car and, on the variants listed in REAR_TYPES, a rear part.

A segment `segK` (its own frame, scale 1) holds, by index, the pieces below. Its frame is lifted
by LIFT, the height of the car's shell above its body object: the followers give a segment body
the local height of the car's body (-0.3 at rest), so in the lifted frame a segment body sits
where the car's shell does, and its own mesh can be centred on it. Everything else in the frame
is lowered by LIFT to stand on the ground.

    0  body     follow1 or follow2 (bodyfol: the body ahead of it); children 0 and 1 are its
                trim, 2 and 3 the pop pieces that fly to the anchors when it is gained
    1  rw, 2 lw follow (wheelfol: the wheel ahead of it): the wheels snake after the car's spread
    3  anchorR, 4 anchorL
                followstatic on the segment's own wheels: where the rear part's wheels sit when
                this segment is the last one
    5  axle     stickon2 from lw to rw
    6, 7        strutR, strutL: stickon from each wheel up to the body
    8  hitch    stickon1 from this body to the body ahead
    9, 10       fenderR, fenderL: stick1 on each wheel, easing to the fender ahead

On variants without a rear part the segment body pops: it jumps to scale 10, grows to
(85, 90, 85) and settles at (68, 72, 90), so it rests at that scale with its mesh sizes divided
by it. On variants with a rear part the body never changes scale and rests at 1.

The rear part `tail` (rearback) keeps its wheels (children 0 and 1, followstatic) on the
anchors of the last segment in use, or on the bare car's anchor5 and anchor4; the second rear
piece (a `rear` component) rides the back of the last segment body or of the car's body.
"""

from levelgen import car
from levelgen.common import NAMES_LAYOUT, SKINS, anchors, box, checked_places, comp, named, obj

SEGMENTS = 4
SLOT = 1.6  # metres of car per segment
BODY_LENGTH = 1.3  # the rest of the slot is the gap the hitch shows in

# The bare car as car_variant builds it (variant frame).
CAR_BACK = -1.2  # back end of the car body
BODY_Y = car.BODY_REST  # the body object's local height at rest
SHELL_Y = car.SHELL_HEIGHT  # the centre of its shell above the ground
LIFT = SHELL_Y - BODY_Y  # a segment's frame above the variant's
WHEEL_X, WHEEL_Y = 0.7, car.WHEEL_RADIUS
WHEEL_TURN = [0, 0, 90]  # cylinders stand along Y; wheels roll about X

POP_REST = (68, 72, 90)  # where a popped body settles

# Variants with a rear part: skin -> (rearback type, rear piece type). The types pick the
# pieces' offsets (rearback: back 1.15 for "hammer", 0.95 for "limo"; both keep the height).
REAR_TYPES = {0: ("hammer", None), 2: ("limo", "sport"), 5: ("hammer", "hammer"), 6: ("limo", "police")}
REARBACK_BACK = {"hammer": 1.15, "limo": 0.95}
# Where the rear piece sits on a segment body, relative to it, by type (None: no flag).
REAR_PIECE_AT = {None: (0, 0.85, -1.2), "hammer": (0, -0.25, -1.2), "limo": (0, -0.5, -2.1),
                 "police": (-1.1, -0.1, -1.7), "sport": (0, 0.1, -1.8)}
# Variants without one pop with follow1 or follow2.
POPPER = {1: "follow1", 3: "follow1", 4: "follow2", 7: "follow2"}

CHROME = {"name": "chrome", "color": [0.75, 0.77, 0.8, 1]}
DARK = {"name": "axle_dark", "color": [0.18, 0.18, 0.2, 1]}
SPARK = {"name": "pop_spark", "color": [1, 0.9, 0.3, 1]}
LAMP = {"name": "tail_lamp", "color": [0.95, 0.12, 0.1, 1]}


def has_rear(skin):
    return skin in REAR_TYPES


def _car(skin, path=""):
    return "~/car%d" % skin + ("/" + path if path else "")


def _car_shell(skin):
    """Where connectors meet the bare car's body: its shell, the body object sits below it."""
    return _car(skin, named("variant_body") + "/shell")


def _seg(skin, k, path=""):
    return _car(skin, "seg%d" % k + ("/" + path if path else ""))


def _hidden(piece):
    """Segments start out of use: their renderers are off until a gain switches them on."""
    for c in piece.get("components", []):
        if c["type"] == "MeshRenderer":
            c["enabled"] = False
    for child in piece.get("children", []):
        _hidden(child)
    return piece


def _scaled_box(name, size, material, position, frame):
    """A box of world size `size` at `position` inside an object scaled by `frame`."""
    return box(name, [s / f for s, f in zip(size, frame)], material, [p / f for p, f in zip(position, frame)])


def _bar(name, connector, along, length, thickness, **fields):
    """A connector whose mesh child is `length` long along its `along` axis from its origin."""
    size = [thickness, thickness, thickness]
    at = [0, 0, 0]
    scale = [1, 1, 1]
    axis = "xyz".index(along)
    size[axis] = length
    at[axis] = length / 2
    scale[axis] = 1 / length  # a metre long until its first stretch
    return obj(name, [comp(connector, **fields)], [box("bar", size, DARK, at)], scale=scale)


def _wheel(name, x, z, material, y=WHEEL_Y, **follow_fields):
    w = box(name, (0.8, 0.35, 0.8), material, (x, y, z), shape="cylinder", rotation=WHEEL_TURN)
    if follow_fields:
        w["components"].append(comp("follow", **follow_fields))
    return w


def _segment_frame(skin):
    """(back end of a segment's slot in its own frame, its centre) for this variant."""
    back = CAR_BACK + (REARBACK_BACK[REAR_TYPES[skin][0]] if has_rear(skin) else 0.0)
    return back, back + SLOT / 2


def _segment_body(skin, k, colour):
    ahead = _seg(skin, k - 1, "body") if k else _car(skin, named("variant_body"))
    back, centre = _segment_frame(skin)
    material = {"name": "segment_" + str(skin), "color": colour}
    trim = {"name": "segment_trim_" + str(skin), "color": [c * 0.45 for c in colour[:3]] + [1]}
    if has_rear(skin):
        # Pivot where the rear piece's offset lands on the body's back end; the shell sits
        # back from it.
        piece_at = REAR_PIECE_AT[REAR_TYPES[skin][1]]
        pivot_z = centre - BODY_LENGTH / 2 - piece_at[2]
        shell_z = centre - pivot_z
        children = [
            box("shell", (1.1, 0.46, BODY_LENGTH), material, (0, 0, shell_z)),
            box("roof", (0.8, 0.3, BODY_LENGTH * 0.8), trim, (0, 0.38, shell_z)),
            box("popR", (0.25, 0.25, 0.25), SPARK, (0, 0, shell_z)),
            box("popL", (0.25, 0.25, 0.25), SPARK, (0, 0, shell_z)),
        ]
        return _popping(obj("body", [comp("follow2", bodyfol=ahead)], children, position=[0, BODY_Y, pivot_z]))
    frame = POP_REST
    children = [
        _scaled_box("roof", (0.8, 0.3, BODY_LENGTH * 0.8), trim, (0, 0.38, 0), frame),
        _scaled_box("stripe", (1.12, 0.08, BODY_LENGTH * 0.9), CHROME, (0, -0.1, 0), frame),
        _scaled_box("popR", (0.25, 0.25, 0.25), SPARK, (0, 0, 0), frame),
        _scaled_box("popL", (0.25, 0.25, 0.25), SPARK, (0, 0, 0), frame),
    ]
    shell = [s / f for s, f in zip((1.1, 0.46, BODY_LENGTH), frame)]
    return _popping(obj(
        "body",
        [comp("MeshRenderer", shape="box", size=shell, material=material), comp(POPPER[skin], bodyfol=ahead)],
        children,
        position=[0, BODY_Y, centre],
        scale=list(frame),
    ))


def _popping(body):
    """A segment body whose pop pieces stand where the game finds them."""
    pops = NAMES_LAYOUT["pop_pieces"]
    return checked_places(body, [(pops["right"], "popR"), (pops["left"], "popL")])


def _fender(name, skin, k, wheel):
    ahead = _seg(skin, k - 1, name) if k else None
    return obj(name, [comp("stick1", a=_seg(skin, k, wheel), ahead=ahead)],
               [box("guard", (0.3, 0.08, 0.9), CHROME, (0, 0.45, 0))])


def segment(skin, k, colour, wheel_material):
    back, centre = _segment_frame(skin)
    ahead = (lambda p: _seg(skin, k - 1, p)) if k else (lambda p: _car(skin, p))
    here = lambda p: _seg(skin, k, p)  # noqa: E731
    z = -(k + 1) * SLOT - (back - CAR_BACK)  # slot front meets the back of the piece ahead
    ground_y = WHEEL_Y - LIFT  # the wheels' height in the lifted frame
    ahead_body = _seg(skin, k - 1, "body") if k else _car_shell(skin)
    return _hidden(checked_places(obj(
        "seg%d" % k,
        children=[
            _segment_body(skin, k, colour),
            _wheel("rw", WHEEL_X, centre, wheel_material, ground_y, wheelfol=ahead("rw")),
            _wheel("lw", -WHEEL_X, centre, wheel_material, ground_y, wheelfol=ahead("lw")),
            obj("anchorR", [comp("followstatic", follow=here("rw"))], position=[WHEEL_X, ground_y, back]),
            obj("anchorL", [comp("followstatic", follow=here("lw"))], position=[-WHEEL_X, ground_y, back]),
            _bar("axle", "stickon2", "z", 1 / 14, 0.12, a=here("lw"), b=here("rw")),
            _bar("strutR", "stickon", "y", 20, 0.1, a=here("rw"), b=here("body")),
            _bar("strutL", "stickon", "y", 20, 0.1, a=here("lw"), b=here("body")),
            _bar("hitch", "stickon1", "z", 0.1, 0.22, a=here("body"), b=ahead_body),
            _fender("fenderR", skin, k, "rw"),
            _fender("fenderL", skin, k, "lw"),
        ],
        position=[0, LIFT, z],
    ), [(NAMES_LAYOUT["segment_body_child"], "body")] + anchors("segment_anchors", "anchorL", "anchorR")))


def car_connectors(skin):
    """The bare car's axle and the struts from its wheels up to its body."""
    right, left = _car(skin, named("variant_right_wheel")), _car(skin, named("variant_left_wheel"))
    return [
        _bar("axle", "stickon2", "z", 1 / 14, 0.12, a=left, b=right),
        _bar("strutR", "stickon", "y", 20, 0.1, a=right, b=_car_shell(skin)),
        _bar("strutL", "stickon", "y", 20, 0.1, a=left, b=_car_shell(skin)),
    ]


def rear_parts(skin, colour, wheel_material):
    """The rear part `tail` and the rear piece riding the body, on variants that have them."""
    if not has_rear(skin):
        return []
    back_type, piece_type = REAR_TYPES[skin]
    tail = obj(
        "tail",
        [comp("rearback", **{back_type: True})],
        [
            _wheel("wheelL", -WHEEL_X, -0.45, wheel_material),
            _wheel("wheelR", WHEEL_X, -0.45, wheel_material),
            obj("lampR", [comp("particlefollow", w=_car(skin, "tail"))], [box("lamp", (0.3, 0.15, 0.1), LAMP)],
                position=[0, 0.35, -0.92]),
            obj("lampL", [comp("particlefollow1", w=_car(skin, "tail"))], [box("lamp", (0.3, 0.15, 0.1), LAMP)],
                position=[0, 0.35, -0.92]),
            _bar("axle", "stickon2", "z", 1 / 14, 0.12, a=_car(skin, "tail/wheelL"), b=_car(skin, "tail/wheelR")),
            box("bumper", (2.7, 0.25, 0.2), CHROME, (0, 0.35, -0.8)),
        ],
        position=[0, 0, CAR_BACK],
    )
    tail["children"][0]["components"].append(comp("followstatic", follow=_car(skin, "anchor5")))
    tail["children"][1]["components"].append(comp("followstatic", follow=_car(skin, "anchor4")))
    piece_at = REAR_PIECE_AT[piece_type]
    flags = {piece_type: True} if piece_type else {}
    # On the bare car the piece sits on the body's back end as it will on a segment's.
    on_body = [piece_at[0], SHELL_Y + piece_at[1], CAR_BACK]
    piece = obj("rearpiece", [comp("rear", body=_car(skin, named("variant_body")), **flags)], [_rear_piece_look(piece_type, colour)],
                position=on_body)
    return [tail, piece]


def _rear_piece_look(piece_type, colour):
    if piece_type is None:  # a wing on top
        return box("wing", (1.3, 0.08, 0.35), {"name": "wing", "color": colour}, (0, 0, 0.1))
    if piece_type == "police":  # a flag at the left rear corner
        return obj("flag", children=[box("pole", (0.06, 1.2, 0.06), DARK, (0, 0.6, 0)),
                                     box("cloth", (0.02, 0.4, 0.6), {"name": "flag", "color": [0.1, 0.1, 0.1, 1]},
                                         (0, 1.0, -0.3))])
    if piece_type == "sport":  # a boot fin
        return box("fin", (0.12, 0.35, 0.5), CHROME, (0, 0.35, 0.2))
    return box("bar", (1.3, 0.18, 0.15), CHROME, (0, 0, -0.05))  # a low rear bar


def car_extras(skin):
    key, _, colour = SKINS[skin]
    wheel = {"name": "wheel_" + key, "color": [0.1, 0.1, 0.12, 1]}
    return ([segment(skin, k, colour, wheel) for k in range(SEGMENTS)] + car_connectors(skin)
            + rear_parts(skin, colour, wheel))


def slide_extras(skin):
    rear = has_rear(skin)
    return {
        "carbody": [_seg(skin, k) for k in range(SEGMENTS)],
        "i": 0,
        "rear": _car(skin, "tail") if rear else None,
        "rearon": _car(skin, "rearpiece") if rear else None,
    }
