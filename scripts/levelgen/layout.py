"""The fifty tracks, from the descriptions in levels/tracks/NN.txt.

A description is what a level designer edits: a name, the race's length, the car's speed and
the rival's (its speed and head start), then one line per piece with its distance from the start. The generator turns it into the
level's "track" object: ground under the whole run, each piece a prefab instance on one line,
and the finish marker "winbase". See levels/README.md for the format.

Before anything is written each description is checked the way a player would drive it: the
car's speed is followed along the track (tires, nitro, zones, pads and ramps change it), and
every piece that asks for a shape of the car (narrow, wide, high) must leave the player enough
time to change shape after the piece before it; the car's numbers are the game's own (`axle
rules`). `drive_script(index)` writes a session script that drives the level that way, which the
scenario tests run. Who wins a level is the real game's to say: `axle levels report` plays it.
"""

import json
import math
import os
import pathlib
import subprocess

from .common import LEVELS, NAMES, NAMES_LAYOUT, TAGS, box, comp, named, obj, write

TRACKS = LEVELS / "tracks"
START = -10.0  # the ground starts behind the car, which stands at z 0
RUN_OUT = 40.0  # ground past the finish line before the end-bonus stretch takes over
GROUND_STRIPES = 6  # dark bands across the ground, stretched with it to the length of the run
# The looks a level can name on its "theme" line (sky, fog, road, land, scenery).
THEMES = ("meadow", "desert", "snow", "canyon", "beach", "nightcity")
GROUND = [{"name": "ground_light", "color": [0.78, 0.78, 0.82, 1]},
          {"name": "ground_dark", "color": [0.62, 0.62, 0.68, 1]}]
REWARD_LEVELS = {3, 5, 7, 9, 10, 13, 16}  # the levels on which the finish chest offers a skin


# Pieces a track may place: the prefab files under levels/prefabs/.
PIECES = {"gate_narrow", "gate_wide", "gate_high", "gate_low", "block_solid", "block_trigger", "tire",
          "dead_pit", "dead_saw", "nitro", "speed_zone", "boost_pad", "mine", "magnet", "spinner", "barrel",
          "windmill", "ramp", "kicker", "lane"}

# --- the car's shape -----------------------------------------------------------------------------
#
# A drag lifts the body and spreads the wheels by the same amount: with `lift` the body's rise
# (0 to max_spread - min_spread) the wheels stand lift + min_spread out (the game's rules, RULES).
# Each piece on the car's way asks for a range of lift: to pass it (a gate, a block, a saw) or to
# take it (a tire, a nitro, a zone or a pad).

NARROW, WIDE, HIGH = 0.0, 1.3, 1.85
WHEEL_HALF = 0.175  # half a wheel's width
SHELL_LOW, SHELL_HIGH = 0.5, 1.0  # the body's bottom and top above the ground at lift 0


def _inner():
    return RULES["min_spread"]


def _top_lift():
    return RULES["max_spread"] - RULES["min_spread"]


def _spread(x, half_width):
    """Lifts whose wheels fall inside a thing centred at x, half_width wide."""
    lo = abs(x) - half_width - WHEEL_HALF - _inner()
    hi = abs(x) + half_width + WHEEL_HALF - _inner()
    return max(lo, 0.0), hi


def _avoid(x, half_width, top):
    """Lifts that pass a thing standing on the ground up to `top`, centred at x."""
    if abs(x) - half_width > _inner() + WHEEL_HALF + 0.05:  # off to the side: keep the wheels in
        return 0.0, abs(x) - half_width - WHEEL_HALF - _inner() - 0.05
    # astride it: wheels outside and the body over it
    return max(abs(x) + half_width + WHEEL_HALF - _inner() + 0.05, top - SHELL_LOW + 0.05), _top_lift()


def needs(piece, x):
    """(lift range, must): the lifts that pass (must) or take (not must) the piece, or None."""
    if piece == "gate_narrow":
        return (0.0, 0.3), True
    if piece == "gate_low":
        return (0.0, 0.5), True
    if piece == "gate_wide":
        return (0.95, 2.1), True
    if piece == "gate_high":
        return (1.6, 2.1), True
    if piece in ("block_solid", "block_trigger"):
        return _avoid(x, 1.25, 1.2), True
    if piece == "dead_saw":  # a spinning square blade: its corners reach 1.7 m from the hub
        return _avoid(x, 1.7, 2.9), True
    if piece == "spinner":
        return (0.0, min(_top_lift(), abs(x) - 3.5 - WHEEL_HALF - _inner() - 0.1)), True
    if piece == "tire":
        return ((0.0, 1.0) if abs(x) < 0.7 else _spread(x, 0.7)), False
    if piece == "nitro":
        return ((0.0, 0.7) if abs(x) < 0.8 else _spread(x, 0.8)), False
    if piece in ("speed_zone", "boost_pad"):
        return ((0.0, 0.9) if abs(x) < 1.5 else _spread(x, 1.5)), False
    return None


def depth(piece, long=1.0):
    """How far along the track a piece reaches either side of its position."""
    return {"speed_zone": 5.0 * long, "boost_pad": 1.5, "dead_pit": 2.0, "tire": 0.7, "spinner": 3.5,
            "lane": 0.0}.get(piece, 0.5)


# --- descriptions --------------------------------------------------------------------------------


class TrackError(Exception):
    pass


class Piece:
    def __init__(self, line, z, name, x, opponent, options):
        self.line, self.z, self.name, self.x, self.opponent, self.options = line, z, name, x, opponent, options

    @property
    def long(self):
        return float(self.options.get("long", 1))

    def where(self):
        return "%s at z %g" % (self.name, self.z)


class Track:
    def __init__(self, path):
        self.path = path
        self.name = None
        self.length = None
        self.speed = None
        self.theme = None
        self.reward = False
        self.rival = None  # the opponent's (speed, head start in metres)
        self.pieces = []

    def fail(self, line, message):
        raise TrackError("%s:%d: %s" % (self.path.relative_to(LEVELS.parent), line, message))


def _number(track, line, text, what):
    try:
        value = float(text)
    except ValueError:
        track.fail(line, "%s: expected a number, got %r" % (what, text))
    if not math.isfinite(value):
        track.fail(line, "%s: expected a finite number" % what)
    return value


def _piece(track, number, words):
    z = _number(track, number, words[0], "distance")
    name = words[1] if len(words) > 1 else track.fail(number, "a piece line is: DISTANCE PIECE [X] [OPTIONS]")
    if name not in PIECES:
        track.fail(number, "unknown piece %r (one of %s)" % (name, ", ".join(sorted(PIECES))))
    x, opponent, options = 0.0, False, {}
    for word in words[2:]:
        if word == "opp":
            opponent = True
        elif word == "live":
            options["live"] = True
        elif "=" in word:
            key, value = word.split("=", 1)
            if key not in ("long", "spin"):
                track.fail(number, "unknown option %r (long=, spin=)" % key)
            options[key] = _number(track, number, value, key)
        else:
            x = _number(track, number, word, "x")
    if "live" in options and name != "mine":
        track.fail(number, "only a mine can be live")
    if "spin" in options and name not in ("spinner", "dead_saw"):
        track.fail(number, "only a spinner or a saw spins")
    if "long" in options and name not in ("speed_zone", "lane"):
        track.fail(number, "only a speed zone or a lane can be long")
    return Piece(number, z, name, x, opponent, options)


def parse(path):
    track = Track(path)
    for number, raw in enumerate(path.read_text().splitlines(), 1):
        words = raw.split("#", 1)[0].split()
        if not words:
            continue
        key = words[0]
        if key == "name":
            track.name = " ".join(words[1:]) or track.fail(number, "name: the level needs a name")
        elif key == "length":
            track.length = _number(track, number, words[1] if len(words) > 1 else "", "length")
        elif key == "speed":
            track.speed = _number(track, number, words[1] if len(words) > 1 else "", "speed")
        elif key == "theme":
            track.theme = words[1] if len(words) == 2 else track.fail(number, "theme: one of " + ", ".join(THEMES))
            if track.theme not in THEMES:
                track.fail(number, "theme: unknown %r (one of %s)" % (track.theme, ", ".join(THEMES)))
        elif key == "reward":
            track.reward = True
        elif key == "rival":
            if len(words) != 3:
                track.fail(number, "a rival line is: rival SPEED HEAD_START")
            track.rival = (_number(track, number, words[1], "rival speed"),
                           _number(track, number, words[2], "rival head start"))
            if track.rival[0] <= 0 or track.rival[1] < 0:
                track.fail(number, "rival: the speed must be above 0 and the head start 0 or more")
        else:
            track.pieces.append(_piece(track, number, words))
    for key in ("name", "length", "speed", "theme", "rival"):
        if getattr(track, key) is None:
            track.fail(1, "no %s line" % key)
    if track.speed <= 0:
        track.fail(1, "speed must be above 0")
    if track.length < 100 or track.length % 10:
        track.fail(1, "length must be a multiple of 10 from 100 up")
    if "/" in track.name:
        track.fail(1, "name: no \"/\" in a name")
    # A level named like an object the game finds by name would be found instead.
    if track.name in NAMES.values():
        track.fail(1, "name: %r is an object the game looks up by name; pick another" % track.name)
    return track


def check(track, number):
    """The rules a track must keep for the player to reach the finish."""
    last = -math.inf
    for p in track.pieces:
        if p.z < last:
            track.fail(p.line, "pieces go in order of distance (%s comes after z %g)" % (p.where(), last))
        last = p.z
        if not 20 <= p.z <= track.length - 10:
            track.fail(p.line, "%s: pieces stand from z 20 to 10 m before the finish (z %g)"
                       % (p.where(), track.length - 10))
    if track.reward != (number in REWARD_LEVELS):
        track.fail(1, "the finish chest offers a skin on levels %s: mark those, and only those, `reward`"
                   % ", ".join(str(n) for n in sorted(REWARD_LEVELS)))
    plan(track)  # raises when the car cannot make a shape in time


# --- the drive -------------------------------------------------------------------------------------

RAMP_LENGTH = {"ramp": 12.0, "kicker": 15.0}
GRAVITY = 9.81
SHAPE_TIME = 0.55  # seconds a shape change takes: the finger's move and the wheels settling
# Seconds the landing bounce lasts after a flight (the body dips 1.5, rises 2.5 and settles 1 at
# 10 m/s): the drag does nothing meanwhile.
BOUNCE = 0.5


def flight(name, speed):
    """(seconds in the air, metres along the track) from leaving a ramp at `speed`."""
    if name == "ramp":  # too low to leave the ground probe: it floats level and settles
        return RULES["ramp_flight_seconds"] + 1.6, (RULES["ramp_flight_seconds"] + 1.6) * speed
    from levelgen import track as pieces
    rise = math.radians(pieces.KICKER_ANGLE)
    top = pieces.KICKER_SIZE[2] * math.sin(rise)
    up = speed * math.sin(rise)  # the nose's climb, held for the ramp's flight
    height = top + up * RULES["ramp_flight_seconds"]
    fall = (up + math.sqrt(up * up + 2 * GRAVITY * height)) / GRAVITY  # then gravity brings it down
    seconds = RULES["ramp_flight_seconds"] + fall
    return seconds, seconds * speed * math.cos(rise)


def plan(track):
    """Drives the track: (the (time, lift) shape changes, the finish time), or TrackError.

    The car runs at its speed; a taken tire, a nitro, a zone and a pad change it as the game's
    rules say (RULES: a tire adds 0.75, a nitro 1, a zone gives 37 for 3 s and a pad 63 for 2 s
    and 45 after). A ramp sends the car up along its nose for 4 s and
    it lands about 1.5 s later: what lies under the flight is flown over."""
    speed, base, boost_until = track.speed, track.speed, -1.0
    t, z, lift = 0.0, 0.0, NARROW
    changes = []
    air_until = -math.inf
    last_must_out = 0.0  # time the car left the last piece that asked for a shape
    pieces = [p for p in track.pieces if not p.opponent]
    for p in pieces:
        front = p.z - depth(p.name, p.long) - 1.3
        # run to the piece, ending boosts on the way
        while True:
            v = speed
            if boost_until >= 0 and t + (front - z) / v > boost_until:
                z += (boost_until - t) * v
                t = boost_until
                speed, boost_until = base, -1.0
                continue
            t += max(front - z, 0) / v
            z = max(front, z)
            break
        if z < air_until:
            if p.name in RAMP_LENGTH:
                track.fail(p.line, "%s lies under a flight from the ramp before it" % p.where())
            continue
        t_in = t
        t_out = t_in + (2 * depth(p.name, p.long) + 2.6) / speed
        if p.name in RAMP_LENGTH:
            ramp = RAMP_LENGTH[p.name]
            seconds, reach = flight(p.name, speed)
            air_until = p.z + ramp + reach
            # no shape is asked for in the air, nor in the landing's bounce
            last_must_out = max(last_must_out, t + (p.z + ramp - z) / speed + seconds + BOUNCE)
            # the landing spot must be clear
            for q in pieces:
                if p.z + ramp < q.z < p.z + ramp + 0.6 * speed and q.name != "dead_pit":
                    track.fail(q.line, "%s is too close behind the ramp at z %g: the car is still low"
                               % (q.where(), p.z))
                # a tire or a can to land on is a reward; anything that asks for a shape is not
                if (air_until - 0.6 * speed < q.z < air_until + 0.8 * speed
                        and q.name not in ("barrel", "windmill", "tire", "nitro")):
                    track.fail(q.line, "%s lies where the car lands from the ramp at z %g (keep z %g to %g clear)"
                               % (q.where(), p.z, air_until - 0.6 * speed, air_until + 0.8 * speed))
            continue
        if p.name == "dead_pit":
            track.fail(p.line, "%s: a pit needs a ramp before it to fly over it" % p.where())
        need = needs(p.name, p.x)
        if need:
            (lo, hi), must = need
            if hi < lo:
                track.fail(p.line, "%s at x %g: no shape of the car passes it" % (p.where(), p.x))
            if not lo <= lift <= hi:
                target = min(max((lo + hi) / 2, lo), hi)
                room = t_in - max(last_must_out, changes[-1][0] + SHAPE_TIME if changes else 0.0)
                if room >= SHAPE_TIME:
                    start = max(last_must_out, t_in - SHAPE_TIME - 0.25)
                    changes.append((start, target))
                    lift = target
                elif must:
                    track.fail(p.line, "%s: the car needs %.1f s to change shape after the piece before it "
                               "but has %.2f s at %g m/s; move it further on" % (p.where(), SHAPE_TIME,
                                                                                max(room, 0), speed))
            taken = lo <= lift <= hi
            if must or taken:
                last_must_out = max(last_must_out, t_out)
            if taken and not must:
                boosted = boost_until >= 0
                if p.name in ("tire", "nitro"):
                    gain = RULES["tire_gain"] if p.name == "tire" else RULES["nitro_gain"]
                    speed += gain
                    if not boosted:  # a boost's end puts back the speed from before it
                        base += gain
                elif p.name == "speed_zone" and not boosted:
                    base, speed = speed, RULES["zone_speed"]
                    boost_until = t_in + RULES["zone_seconds"]
                elif p.name == "boost_pad" and not boosted:
                    speed, base = RULES["pad_speed"], RULES["after_pad_speed"]
                    boost_until = t_in + RULES["pad_seconds"]
    finish = t + (track.length - z) / speed
    return changes, finish


def drive_script(index, start_wait=0.5):
    """A session script that drives level `index` as a careful player would, then waits for
    the end of the run."""
    track = TRACK_LIST[index]
    changes, finish = plan(track)
    lines = ["# Level %d, %s: a careful drive, written by scripts/gen_levels.py from levels/tracks/%s"
             % (index + 1, track.name, track.path.name),
             "wait %g" % start_wait, "press startgame"]
    now, lift = 0.0, NARROW
    for at, target in changes:
        if at > now:
            lines.append("wait %.3f" % (at - now))
            now = at
        dx = round((target - lift) * 120)
        lift = target
        lines += ["pointer down 540 960", "wait 0.05", "pointer move %d 960" % (540 + dx), "wait 0.4",
                  "pointer up"]
        now += 0.45
    lines.append("wait %.3f" % max(finish - now + 14.0, 1.0))
    return "\n".join(lines) + "\n"


# --- the level's track object ----------------------------------------------------------------------


def ground_prefab():
    """One metre of ground, stretched by the level to its run: a solid untagged box, and dark
    bands on it that only show (no collider, a centimetre proud of the surface)."""
    size = [10, 1, 1]
    piece = box("ground", size, GROUND[0], (0, -0.5, 0))
    piece["components"].append(comp("BoxCollider", size=size))  # plain ground: untagged and solid
    band = 1 / (2 * GROUND_STRIPES)
    piece["children"] = [box("band%d" % k, [10, 0.02, band], GROUND[1], (0, 0.5, _num(round((2 * k + 1.5) * band - 0.5, 6))))
                         for k in range(GROUND_STRIPES)]
    return {"object": piece}


def ground(track):
    """The ground from z -10 to the end of the run-out, one stretched piece."""
    length = track.length + RUN_OUT - START
    return [{"prefab": "prefabs/ground.json", "position": [0, -0.5, _num(START + length / 2)],
             "scale": [1, 1, _num(length)]}]


def _num(v):
    return int(v) if float(v).is_integer() else v


def instance(p):
    from levelgen import race
    x = p.x + (race.lane_x() if p.opponent else 0.0)
    name = "mine_live" if p.options.get("live") else p.name
    o = {"prefab": "prefabs/%s.json" % name, "position": [_num(x), 0, _num(p.z)]}
    if "long" in p.options:
        o["scale"] = [1, 1, _num(p.long)]
    if "spin" in p.options:
        holder = "" if p.name == "spinner" else "blade"
        o["overrides"] = {holder: {"components": {"rotate": {"startp": [0, _num(p.options["spin"]), 0]}}}}
    return o


def track_object(index):
    track = TRACK_LIST[index]
    children = ground(track) + [instance(p) for p in track.pieces]
    children.append(obj(named("finish_marker"), position=[0, 0, _num(track.length)]))  # the progress bar ends at the finish
    return obj(named("track_root"), children=children)


def car_speed(index):
    """The level's start speed, for every car variant's slide (an include's "every")."""
    speed = _num(TRACK_LIST[index].speed)
    return {"slide": {"speed": speed, "speedf": speed}}


def track_end(index):
    """World z where the level's ground ends: the end-bonus stretch and the finish follow from it."""
    return TRACK_LIST[index].length + RUN_OUT


def rival(index):
    """The opponent's speed and head start on level `index`."""
    speed, ahead = TRACK_LIST[index].rival
    return _num(speed), _num(ahead)


def level_name(index):
    return TRACK_LIST[index].name


def theme_object(index):
    """The level's look, for the renderer: a root "theme" whose child is named after it."""
    return {"name": "theme", "children": [{"name": TRACK_LIST[index].theme}]}


def load():
    files = sorted(TRACKS.glob("*.txt"))
    tracks = [parse(f) for f in files]
    expected = ["%02d.txt" % (k + 1) for k in range(len(tracks))]
    if [f.name for f in files] != expected:
        raise TrackError("levels/tracks/ must hold 01.txt, 02.txt, ... with no gaps, got %s"
                         % ", ".join(f.name for f in files))
    for k, t in enumerate(tracks):
        check(t, k + 1)
    names = {}
    for t in tracks:
        if t.name in names:
            raise TrackError("%s and %s share the name %r" % (names[t.name], t.path.name, t.name))
        names[t.name] = t.path.name
    return tracks


TRACK_LIST = []


def write_prefabs():
    write(LEVELS / "prefabs" / "ground.json", ground_prefab())


DRIVES = LEVELS / "tests" / "drives"


def write_drives():
    """levels/tests/drives/NN.txt: each level's careful drive, for `axle sim --level N --script`."""
    DRIVES.mkdir(parents=True, exist_ok=True)
    for k in range(len(TRACK_LIST)):
        (DRIVES / ("%02d.txt" % (k + 1))).write_text(drive_script(k))


# The car's and the opponent's rules in numbers, as the game states them (`axle rules`): the
# drive above and the opponent's lane follow the game instead of a copy of its numbers.
RULES = {}
RULE_NAMES = ("min_spread", "max_spread", "tire_gain", "nitro_gain", "zone_speed", "zone_seconds", "pad_speed",
              "pad_seconds", "after_pad_speed", "ramp_flight_seconds", "opponent_lane_x", "opponent_lane_width")


def axle_binary():
    """The `axle` to ask: $AXLE, else the build in the source tree."""
    return pathlib.Path(os.environ.get("AXLE") or LEVELS.parent / "build" / "src" / "app" / "axle")


# The roles of the names the game finds objects by (`axle names`) that the generator writes.
NAME_ROLES = ("main_car", "variant_body", "variant_right_wheel", "variant_left_wheel", "eye_target",
              "variant_collider", "track_root", "finish_marker", "progress_bar", "progress_fill", "rival_bar",
              "rival_fill", "tire_popup", "second_tire_popup", "loss_popup", "camera_wind", "lose_screen",
              "lose_crashed", "rival_won", "end_bonus", "chest", "gems", "chest_meter", "level_complete",
              "collect_button", "reward_camera", "reward_popup", "reward_claim", "gem_counter_icon",
              "drag_hand", "rocket_badge", "barrel_badge", "mine_badge")
# And of the tags it tells colliders apart by.
TAG_ROLES = ("player_car", "opponent_car", "gate_opening", "tire_pickup", "blocking_piece", "deadly_piece", "nitro_can",
             "speed_zone", "boost_pad", "mine_prop", "ramp_plank", "lane_rail", "coin_gate", "gem_gate", "bonus_block",
             "finish_chest", "chest_ramp", "gem_icon")


def ask_axle(command):
    """The JSON `axle COMMAND` prints."""
    exe = axle_binary()
    if not exe.is_file():
        raise TrackError("the generator reads the game's rules and names from `axle %s`, and there is no %s: "
                         "build the game first (scripts/build.sh build) or set AXLE to an axle binary"
                         % (command, exe))
    try:
        out = subprocess.run([str(exe), command], capture_output=True, text=True, check=True).stdout
        return json.loads(out)
    except (OSError, subprocess.CalledProcessError, ValueError) as e:
        raise TrackError("%s %s: %s" % (exe, command, e))


def load_rules():
    rules = ask_axle("rules")
    missing = [k for k in RULE_NAMES if not isinstance(rules.get(k), (int, float))]
    if missing:
        raise TrackError("%s rules: no number for %s" % (axle_binary(), ", ".join(missing)))
    return rules


def load_names():
    """The game's names by role and a car variant's child places; the generator and the game
    must know the same roles, or the levels would hold objects the game does not find."""
    got = ask_axle("names")
    objects = _by_role(got, "objects", NAME_ROLES, "names the game finds objects by")
    tags = _by_role(got, "tags", TAG_ROLES, "tags the game tells colliders apart by")
    keys = ("variant_children", "bare_car_anchors", "segment_anchors", "segment_body_child", "pop_pieces")
    layout = {k: got.get(k) for k in keys}
    if any(v is None for v in layout.values()):
        raise TrackError("%s names: no car layout (%s)" % (axle_binary(), ", ".join(keys)))
    return objects, tags, layout


def _by_role(got, key, roles, what):
    """got[key], a map of role to name, once it holds exactly `roles`."""
    by_role = got.get(key)
    if not isinstance(by_role, dict) or not all(isinstance(v, str) and v for v in by_role.values()):
        raise TrackError("%s names: no \"%s\" map of roles to names" % (axle_binary(), key))
    unknown = sorted(set(by_role) - set(roles))
    missing = sorted(set(roles) - set(by_role))
    if unknown or missing:
        raise TrackError("the game and the generator disagree on the %s (`%s names`):%s%s" % (
            what, axle_binary(),
            " the game names %s, unknown to the generator;" % ", ".join(unknown) if unknown else "",
            " the game no longer names %s" % ", ".join(missing) if missing else ""))
    return by_role


def init():
    RULES.clear()
    RULES.update(load_rules())
    objects, tags, layout = load_names()
    NAMES.clear()
    NAMES.update(objects)
    TAGS.clear()
    TAGS.update(tags)
    NAMES_LAYOUT.clear()
    NAMES_LAYOUT.update(layout)
    TRACK_LIST[:] = load()
    return TRACK_LIST
