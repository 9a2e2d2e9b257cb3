"""Prefabs made of repeated objects: the first object of a kind becomes the prefab, every one of
that kind (the first too) an instance of it with only its differences as overrides.

Objects are built as the generator always builds them, with references written from the root
of the file they land in ("~/car3/rw" inside main_car.json). A prefab's references to its own
objects are made relative to its root ("~/rw"); a reference out of it is left out of the prefab
and set by each instance, where the includer's paths hold. Two objects are of one kind when
their trees have the same shape: the same children by position, the same component types in the
same order (names, poses and field values may differ). The root of an instance may have more
children than the prefab: they are appended by the instance.
"""

import json

DEFAULTS = {"tag": "Untagged", "active": True, "position": [0, 0, 0], "rotation": [0, 0, 0],
            "scale": [1, 1, 1]}
POSE = ("name", "tag", "active", "position", "rotation", "scale")


class NotAlike(Exception):
    """The object cannot be written as an instance of the prefab."""


def shape(o):
    """The tree's shape: component types and children, by position."""
    return (tuple(c["type"] for c in o.get("components", [])), tuple(shape(c) for c in o.get("children", [])))


def _is_ref(v):
    return isinstance(v, str) and (v == "~" or v.startswith("~/"))


def _relative(ref, at):
    """`ref` (written from the file's root) seen from the object at path `at`: "~/..." inside
    it, None outside it."""
    target, hash_, kind = ref.partition("#")
    path = target[2:] if target.startswith("~/") else ""
    if path == at:
        inside = "~"
    elif path.startswith(at + "/"):
        inside = "~/" + path[len(at) + 1:]
    else:
        return None
    return inside + hash_ + kind


def _relative_value(v, at):
    """A field value with its references made relative; None when one points outside."""
    if _is_ref(v):
        return _relative(v, at)
    if isinstance(v, list) and v and all(_is_ref(x) for x in v):
        inner = [_relative(x, at) for x in v]
        return None if None in inner else inner
    return v


def make_prefab(o, at):
    """The prefab file of object `o`, built at path `at` of its file."""
    def walk(node):
        out = {k: v for k, v in node.items() if k not in ("components", "children")}
        if "components" in node:
            comps = []
            for c in node["components"]:
                c2 = {k: v for k, v in c.items() if k != "fields"}
                fields = {}
                for k, v in c.get("fields", {}).items():
                    r = _relative_value(v, at)
                    if r is not None or v is None:
                        fields[k] = r
                if fields:
                    c2["fields"] = fields
                comps.append(c2)
            out["components"] = comps
        if "children" in node:
            out["children"] = [walk(c) for c in node["children"]]
        return out
    return {"object": walk(o)}


def _names_unique(node):
    names = [c["name"] for c in node.get("children", [])]
    if len(names) != len(set(names)):
        raise NotAlike("children of %s share a name" % node["name"])


def _component_overrides(base, o, at_base, at_o):
    """{type: {field: value}} turning base's components into o's (values as o writes them)."""
    out = {}
    seen = set()
    for cb, co in zip(base.get("components", []), o.get("components", [])):
        first = cb["type"] not in seen
        seen.add(cb["type"])
        diff = {}
        if cb.get("enabled", True) != co.get("enabled", True):
            diff["enabled"] = co.get("enabled", True)
        fb, fo = cb.get("fields", {}), co.get("fields", {})
        for k in fb:
            if k not in fo:
                raise NotAlike("field %s of %s missing" % (k, cb["type"]))
        for k, v in fo.items():
            vb = fb.get(k, None)
            rb = _relative_value(vb, at_base) if k in fb else None
            ro = _relative_value(v, at_o)
            in_prefab = k in fb and (rb is not None or vb is None)
            if in_prefab and ro is not None and json.dumps(rb) == json.dumps(ro):
                continue
            if in_prefab and v is None and vb is None:
                continue
            diff[k] = v
        if diff:
            if not first:
                raise NotAlike("a second %s differs" % cb["type"])
            out[cb["type"]] = diff
    return out


def _overrides(base, o, path, at_base, at_o, out):
    """Overrides by path turning `base` into `o`; `at_base` and `at_o` are their instance roots."""
    _names_unique(base)
    entry = {}
    for key in POSE[1:] if path == "" else POSE:
        vb, vo = base.get(key, DEFAULTS.get(key)), o.get(key, DEFAULTS.get(key))
        if json.dumps(vb) != json.dumps(vo):
            entry[key] = vo
    comps = _component_overrides(base, o, at_base, at_o)
    if comps:
        entry["components"] = comps
    if entry:
        out[path] = entry
    for cb, co in zip(base.get("children", []), o.get("children", [])):
        _overrides(cb, co, (path + "/" if path else "") + cb["name"], at_base, at_o, out)


def instance(prefab_file, base, at_base, o, at_o):
    """`o` (built at path `at_o`) as an instance of the prefab made of `base` (at `at_base`)."""
    extra = o.get("children", [])[len(base.get("children", [])):]
    core = dict(o, children=o.get("children", [])[:len(base.get("children", []))])
    if shape(base) != shape(core):
        raise NotAlike("%s is not shaped as %s" % (o["name"], base["name"]))
    overrides = {}
    _overrides(base, core, "", at_base, at_o, overrides)
    root = overrides.pop("", {})
    out = {"prefab": prefab_file, "name": o["name"]}
    for key in POSE[1:]:
        if key in root:
            out[key] = root.pop(key)
    if root:
        overrides[""] = root
    if overrides:
        out["overrides"] = overrides
    if extra:
        out["children"] = extra
    return out
