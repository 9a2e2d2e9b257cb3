#!/usr/bin/env python3
"""Writes the level scenes: levels/build.json, levels/prefabs/*.json and levels/levelNN.json.

The fifty level scenes share the prefabs (player car, chase camera, HUD with the skin shop);
each runs on its own track, described in levels/tracks/NN.txt (scripts/levelgen/layout.py).
Run from anywhere; the files are rewritten in place:

    python3 scripts/gen_levels.py
"""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from levelgen.common import *  # noqa: E402,F401,F403  (comp, obj, box, image, text, ...)
from levelgen import payout  # noqa: E402
from levelgen import track as track_pieces  # noqa: E402
from levelgen import end_bonus  # noqa: E402
from levelgen import car  # noqa: E402
from levelgen import autopilot  # noqa: E402
from levelgen import race  # noqa: E402
from levelgen import segments  # noqa: E402
from levelgen import layout  # noqa: E402
from levelgen import prefabs  # noqa: E402

# Each area of the game keeps what it adds to the levels in its own module under levelgen/
# (its prefabs, HUD pieces and track pieces); the functions below only call them.


def car_extras(skin):
    """Children appended to car variant `skin` after its fixed ones (segments, rear parts)."""
    return segments.car_extras(skin)


def slide_extras(skin):
    """Editor values of the variant's `slide` that go with car_extras (carbody, i, rear ...)."""
    return {**track_pieces.slide_materials(), **segments.slide_extras(skin)}


def car_variant(skin):
    return car.car_variant(skin, car_extras(skin), slide_extras(skin))


# The car's parts that repeat (segments, connectors, the rear part): the prefab each is an
# instance of, by name. A segment's shape depends on how its variant pops it.
def part_prefab(skin, part):
    name = part["name"].rstrip("0123456789")
    if name == "seg":
        return "car_segment_%s.json" % segments.POPPER.get(skin, "rear")
    return {"axle": "car_axle.json", "strutR": "car_strut.json", "strutL": "car_strut.json",
            "tail": "car_tail.json"}.get(name)


def main_car():
    """MainCar: its eight variants as instances of one variant prefab with their differences,
    their segments and other repeated parts as instances of part prefabs. Returns the prefab
    files by name, main_car.json among them."""
    files, parts = {}, {}

    def as_part(skin, part):
        name = part_prefab(skin, part)
        at = "car%d/%s" % (skin, part["name"])
        if name is None:
            return part
        if name not in parts:
            parts[name] = (part, at)
            files[name] = prefabs.make_prefab(part, at)
        base, at_base = parts[name]
        try:
            return prefabs.instance("prefabs/" + name, base, at_base, part, at)
        except prefabs.NotAlike:
            return part

    base = car.car_variant(0, [], {})
    files["car_variant.json"] = prefabs.make_prefab(dict(base, name="car"), "car0")
    variants = []
    for skin in range(len(SKINS)):
        extras = [as_part(skin, part) for part in car_extras(skin)]
        variant = car.car_variant(skin, car_extras(skin), slide_extras(skin))
        core = prefabs.instance("prefabs/car_variant.json", dict(base, name="car"), "car0", variant,
                                "car%d" % skin)
        core["children"] = extras
        variants.append(core)
    files["main_car.json"] = {"object": obj(named("main_car"), [comp("carselect")], variants)}
    return files


def main_camera():
    def streaks(name, colour, rate, **burst):
        effect = comp("ParticleEffect", looping=not burst, color=colour, rate=rate, **burst)
        return obj(name, [effect], position=[0, 0, 3])

    return {
        "object": {
            "name": "Main Camera",
            "tag": "MainCamera",
            # High and far enough back that the widest car (wheels 3.5 m out, body raised 3 m)
            # keeps both wheels in the portrait picture and the track shows above its body; a
            # little to the right and turned 3 degrees toward the rival's lane, so the rival is
            # in the picture as soon as it is level with the car.
            "position": [0.5, 10.5, -16],
            "rotation": [26, 3, 0],
            "components": [
                comp("Camera", fieldOfView=60, nearClip=0.3, farClip=1000),
                comp("cameramovement", wind1="~/nitrowind", offset1=[0, 7, -12], sidepos=[9, 3, 0],
                     sider=[10, -90, 0]),
            ],
            # The tire wind is a burst as long as the tire boost; the nitro wind lasts the run.
            "children": [streaks(named("camera_wind"), [1, 1, 1, 0.6], 40, duration=1.0),
                         streaks("nitrowind", [0.3, 0.75, 1, 0.8], 70)],
        }
    }


def settings_panel():
    def toggle(name, offset_y, caption, operation, active=False):
        return ui_button(name, (0.5, 0), (160, 140), WHITE, caption, 30, (0, offset_y), "~", operation, active, INK)

    return obj(
        "setting",
        [image((1, 0), (180, 520), CLEAR, (-110, 340))],
        [
            toggle("sound", 250, "SOUND", "sound"),
            toggle("haptic", 420, "VIBRATE", "haptic"),
            ui_button("gear", (0.5, 0), (160, 140), [0.3, 0.35, 0.5, 1], "SETUP", 34, (0, 80), "~", "setting1"),
        ],
    )


def progress_meter():
    return obj(
        named("chest_meter"),
        [image((0.5, 0), (640, 64), [0.15, 0.15, 0.2, 0.85], (0, 230)), comp("progressionUI")],
        [
            obj("fill", [image((0.5, 0.5), (620, 44), [1, 0.8, 0.2, 1], fill=0.0, filled=True)]),
            obj("percent", [text((0.5, 0.5), (220, 60), "0%", 40)]),
        ],
    )


def start_screen():
    return obj(
        "start",
        [image((0.5, 0.5), (1080, 1920), CLEAR)],
        [
            # The level's own name under "LEVEL N" (each level scene sets the text).
            obj("levelname", [text((0.5, 0), (900, 56), "", 44, (0, 163), color=[1, 0.92, 0.55, 1])]),
            obj("hint", [text((0.5, 0.3), (960, 100), "SLIDE TO STRETCH YOUR CAR", 52, color=INK)]),
            ui_button("play", (0.5, 0.74), (560, 170), [0.2, 0.78, 0.35, 1], "START", 80, target="~",
                      operation="startgame"),
            # Up on the left, clear of the car.
            ui_button("gem100", (0, 0), (340, 100), [0.3, 0.85, 1, 1], "+100 GEMS", 44, (200, 470), target="~",
                      operation="give100gem", ink=INK),
        ],
    )


def hud_item(name, x, colour, caption):
    # A low chip between the SKINS row and the banner strip along the bottom (168 px), which
    # would otherwise cover it.
    return obj(name, [image((x, 0.894), (130, 62), colour)], [label(caption, 26)])


def lose_screen():
    return obj(
        named("lose_screen"),
        [
            image((0.5, 0.5), (1080, 1920), [0.55, 0.05, 0.05, 0.55], enabled=False),
            button((0.5, 0.5), (1080, 1920), target="~", operation="replay", enabled=False),
        ],
        [
            obj("title", [text((0.5, 0.4), (900, 160), "YOU LOST", 110)], active=False),
            obj("retry", [image((0.5, 0.6), (520, 160), [0.95, 0.95, 0.95, 1])],
                [label("TAP TO RETRY", 48, [0.2, 0.05, 0.05, 1])], active=False),
            # Why the run was lost: the car shows one of them with the screen.
            obj(named("lose_crashed"), [text((0.5, 0.48), (900, 100), "CRASHED", 72, color=[1, 0.85, 0.3, 1])], active=False),
            obj(named("rival_won"), [text((0.5, 0.48), (900, 100), "THE RIVAL WON", 72, color=[1, 0.85, 0.3, 1])],
                active=False),
        ],
    )


def skin_button(slot, skin, operation):
    _, caption, colour = SKINS[skin]
    column, row = slot % 3, slot // 3
    anchor = ((2 * column + 1) / 6, 0.25 + 0.5 * row)
    size = (260, 330)
    return obj(
        operation,
        [image(anchor, size, WHITE), button(anchor, size, target="~/skinselect", operation=operation,
                                            disabled_color=[0, 0, 0, 0.35])],
        [
            obj("swatch", [image((0.5, 0.4), (180, 180), colour)]),
            obj("name", [text((0.5, 0.86), (250, 60), caption, 34, color=INK)]),
        ],
    )


def shop_panel():
    return obj(
        "shop",
        # Ends above the SKINS button, which stays pressable to close the shop again.
        [image((0.5, 0.5), (980, 1240), [0.12, 0.12, 0.2, 0.96], (0, -110))],
        [
            obj("title", [text((0.5, 0), (700, 120), "SKIN SHOP", 80, (0, 90))]),
            ui_button("buy", (0.5, 1), (400, 140), [0.2, 0.7, 0.9, 1], "BUY 250", 56, (0, -120)),
            ui_button("close", (1, 0), (110, 110), [0.8, 0.25, 0.25, 1], "X", 60, (-80, 80)),
            obj("gems", [text((0.5, 0), (400, 80), "20", 56, (0, 200))]),
            obj("skins", [image((0.5, 0.5), (900, 760), CLEAR, (0, 40))],
                [skin_button(slot, skin, op) for slot, (skin, op) in enumerate(SHOP)]),
        ],
        active=False,
    )


def hud():
    controller = comp(
        "UIcheck",
        start="~/start",
        setting="~/setting",
        gem="~/gem",
        levelnum="~/levelnum",
        store1="~/store1",
        progression="~/" + named("chest_meter"),
        extrawheelui="~/extrawheel",
        rocketui="~/rocket",
        barrelui="~/barrel",
        mineui="~/mine",
        lose="~/" + named("lose_screen"),
        diamonds="~/" + named("gems"),
        shop="~/shop",
        panel="~/panel",
    )
    return {
        "object": obj(
            "HUD",
            [controller],
            [
                obj(named("gem_counter_icon"), [image((0, 0), (90, 90), [0.3, 0.9, 1, 1], (90, 90))]),
                obj("gem", [text((0, 0), (220, 100), "20", 64, (250, 90))]),
                obj("levelnum", [text((0.5, 0), (560, 110), "LEVEL", 80, (0, 95))]),
                progress_meter(),
                # The race bars, under every panel that follows.
                obj("racebars", children=car.progress_bar() + race.progress_bar()),
                settings_panel(),
                start_screen(),
                ui_button("store1", (0.25, 0.84), (320, 130), [0.55, 0.3, 0.85, 1], "SKINS", 52, target="~",
                          operation="store"),
                ui_button("extrawheel", (0.75, 0.84), (320, 130), [1, 0.55, 0.1, 1], "+1 WHEEL", 48, target="~",
                          operation="extrawheel"),
                hud_item(named("rocket_badge"), 0.35, [0.85, 0.3, 0.2, 1], "ROCKET"),
                hud_item(named("barrel_badge"), 0.5, [0.6, 0.4, 0.2, 1], "BARREL"),
                hud_item(named("mine_badge"), 0.65, [0.35, 0.35, 0.4, 1], "MINE"),
                payout.diamonds(buttons=end_bonus.panel_path()),
                lose_screen(),
                obj("panel", [image((0.5, 0.5), (1080, 1920), [0, 0, 0, 0.5])]),
                payout.bind_shop(shop_panel()),
                obj("skinselect", [comp("activeselect")]),
            ] + car.hud_pieces(),
        )
    }


# --- level scenes --------------------------------------------------------------------------

def track(index):
    """The level's track, from its description in levels/tracks/ (scripts/levelgen/layout.py)."""
    return layout.track_object(index)


def ads():
    """The ad start-up and the three placements, one root each: the placements keep their own
    object across scene loads and a later copy removes its object, so they must not share one."""
    return [
        obj("ads", [comp("initializeAds")]),
        obj("banner", [comp("BannerManager")]),
        obj("interstitial", [comp("InterstitialManager")]),
        obj("rewarded", [comp("RewardManager")]),
    ]


def level_base():
    """What every level holds the same: the ads, the chase camera and the player's car."""
    return {"objects": ads() + [{"prefab": "prefabs/main_camera.json"}, {"prefab": "prefabs/main_car.json"}]}


def level(index):
    return {
        "objects": [
            obj(layout.level_name(index)),
            layout.theme_object(index),
            {"include": "prefabs/level_base.json", "every": layout.car_speed(index)},
            track(index),
            {"prefab": "prefabs/hud.json",
             "overrides": {"start/levelname": {"components": {"UiText": {"text": layout.level_name(index)}}}}},
        ] + end_bonus.level_objects(index) + race.race_objects(index)
    }


def main():
    try:
        layout.init()
    except layout.TrackError as e:
        sys.exit("gen_levels: %s" % e)
    layout.write_prefabs()
    for name, content in main_car().items():
        write(LEVELS / "prefabs" / name, content)
    write(LEVELS / "prefabs" / "level_base.json", level_base())
    write(LEVELS / "prefabs" / "main_camera.json", main_camera())
    write(LEVELS / "prefabs" / "hud.json", hud())
    payout.write_prefabs()
    end_bonus.write_prefabs()
    car.write_prefabs()
    race.write_prefabs()
    names = ["level%02d.json" % (i + 1) for i in range(LEVEL_COUNT)]
    for i, name in enumerate(names):
        write(LEVELS / name, level(i))
    write(LEVELS / "build.json", {"scenes": names})
    track_pieces.write_prefabs()
    track_pieces.write_test_track(level(0))
    autopilot.write_courses(level)
    layout.write_drives()


if __name__ == "__main__":
    main()
