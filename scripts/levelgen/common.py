"""Building blocks shared by the level generator and its area modules (levelgen/*.py)."""

import json
import pathlib

LEVELS = pathlib.Path(__file__).resolve().parent.parent.parent / "levels"
LEVEL_COUNT = 50

# The names the game finds scene objects by, by role, as the game states them (`axle names`;
# layout.init() reads them): the generator writes no name of its own for those.
NAMES = {}
# The places the game finds a car's children at (`axle names`): "variant_children" (index, name),
# "bare_car_anchors" and "segment_anchors" ({"left", "right"}), "segment_body_child", "pop_pieces".
NAMES_LAYOUT = {}


TAGS = {}  # role -> the tag the game tells colliders apart by (`axle names`)


def named(role):
    return NAMES[role]


def tagged(role):
    return TAGS[role]


def anchors(kind, left, right):
    """(index, name) of the rear anchors of `kind` ("bare_car_anchors" or "segment_anchors") when
    the generator names them `left` and `right`."""
    at = NAMES_LAYOUT[kind]
    return [(at["left"], left), (at["right"], right)]


def checked_places(piece, places):
    """`piece`, once each (index, name) of `places` is its child there: the game finds those
    children by their place (`axle names`), so another order would leave it lost."""
    children = piece.get("children", [])
    for index, name in places:
        found = children[index]["name"] if index < len(children) else None
        if found != name:
            raise SystemExit("gen_levels: %s: the game finds %r as child %d (`axle names`), the generator puts %r "
                             "there" % (piece.get("name"), name, index, found))
    return piece


CLEAR = [0, 0, 0, 0]
WHITE = [1, 1, 1, 1]

# Skin number -> (unlock key or "default", shop caption, body colour). Catalogue order.
SKINS = [
    ("default", "CLASSIC", [0.2, 0.45, 0.9, 1]),
    ("yellowch", "CHICK", [0.95, 0.82, 0.15, 1]),
    ("redcar", "RED", [0.88, 0.16, 0.16, 1]),
    ("purplech", "PLUM", [0.62, 0.32, 0.88, 1]),
    ("girl", "GIRL", [1.0, 0.5, 0.75, 1]),
    ("orangecar", "ORANGE", [1.0, 0.55, 0.1, 1]),
    ("pirate", "PIRATE", [0.16, 0.16, 0.18, 1]),
    ("purplecar", "VIOLET", [0.38, 0.12, 0.55, 1]),
]
INK = [0.12, 0.14, 0.25, 1]  # dark text on light buttons
# The shop's six skins (all but skin 5), in shop order, with their select operations.
SHOP = [(1, "select1"), (2, "select2"), (3, "select3"), (4, "select4"), (6, "select6"), (7, "select7")]


def comp(kind, enabled=True, **fields):
    c = {"type": kind}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def obj(name, components=(), children=(), active=True, **transform):
    o = {"name": name}
    if not active:
        o["active"] = False
    o.update(transform)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def rect(anchor, size, offset=(0, 0)):
    return {"anchor": list(anchor), "offset": list(offset), "size": list(size)}


def image(anchor, size, color, offset=(0, 0), enabled=True, **extra):
    return comp("UiImage", enabled, **rect(anchor, size, offset), color=color, **extra)


def text(anchor, size, words, font, offset=(0, 0), color=WHITE):
    return comp("UiText", **rect(anchor, size, offset), text=words, fontSize=font, color=color)


def label(words, font, color=WHITE):
    """A caption centred on its parent element."""
    return obj("label", [text((0.5, 0.5), (400, 100), words, font, color=color)])


def button(anchor, size, offset=(0, 0), target=None, operation=None, enabled=True, disabled_color=CLEAR):
    """A transparent hit area: the look is the image next to it."""
    fields = dict(rect(anchor, size, offset), color=CLEAR, disabledColor=disabled_color)
    if target is not None:
        fields.update(target=target, operation=operation)
    return comp("UiButton", enabled, **fields)


def ui_button(name, anchor, size, color, caption, font, offset=(0, 0), target=None, operation=None, active=True,
              ink=WHITE):
    return obj(
        name,
        [image(anchor, size, color, offset), button(anchor, size, offset, target, operation)],
        [label(caption, font, ink)],
        active=active,
    )


LINE = 110  # a value whose one-line form fits in this many columns is written on one line


def dumps(value, indent=0, used=0):
    """JSON for people: a value that fits on one line (a vector, a colour, a placed piece with
    its overrides) stays on one line; longer ones open up, one member a line. `used` is how
    many columns of the line are taken before the value."""
    flat = json.dumps(value, separators=(", ", ": "))
    if max(indent, used) + len(flat) <= LINE or not isinstance(value, (dict, list)) or not value:
        return flat
    inner = " " * (indent + 2)
    if isinstance(value, dict):
        items = []
        for k, v in value.items():
            key = inner + json.dumps(k) + ": "
            items.append(key + dumps(v, indent + 2, len(key)))
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [inner + dumps(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(dumps(data) + "\n")


# --- prefabs -------------------------------------------------------------------------------


def box(name, size, material, position=(0, 0, 0), shape="box", **transform):
    return obj(name, [comp("MeshRenderer", shape=shape, size=list(size), material=material)],
               position=list(position), **transform)
