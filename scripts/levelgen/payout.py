"""The level-complete gem payout, the reward popup's content and the skin shop's bindings.

Prefabs written here:
- prefabs/diamonds.json: the payout object "diamonds" (component `diamonds`) with its gem icons
  tagged "diamond" and the point `topdiamond` they fly to. Included into the HUD by diamonds().
- prefabs/reward_popup.json: the reward popup (component `rewardUI`) with its claim and decline
  buttons. It is child 0 of "rewardcamera", whose child 1 holds the seven showcases, and is
  active in the file: it hides itself at creation, after finding what it needs.

panel_buttons() gives the three-times and collect buttons, bound to the payout at
"HUD/diamonds"; they are children 3 and 4 of the level-complete panel "levelcomp", which the
chest shows. diamonds(buttons=...) takes the scene path of that panel so the payout can switch
them off.
"""

from .common import LEVELS, WHITE, INK, comp, named, obj, image, tagged, text, ui_button, write

PAYOUT = "HUD/diamonds#diamonds"  # where the HUD places the payout

# The gem icons are canvas pieces: their position is their canvas point (x right, y down).
TOP = (90, 90)  # the HUD's gem counter
ICONS = [(540 + dx, 900 + dy) for dx, dy in [
    (0, 0), (-120, 60), (120, 60), (-60, -90), (60, -90), (-200, -20),
    (200, -20), (-140, 170), (140, 170), (0, 140), (-240, 120), (240, 120),
]]
GEM_BLUE = [0.3, 0.9, 1, 1]


def _icon(number, point):
    x, y = point
    return obj("gem%d" % number, [image((0, 0), (80, 80), GEM_BLUE, (x, y))], tag=tagged("gem_icon"), position=[x, y, 0])


def diamonds_prefab():
    return {
        "object": obj(
            named("gems"),
            [comp("diamonds", topdiamond="~/topdiamond"), image((0.5, 0.5), (1080, 1920), [0, 0, 0, 0.35])],
            [obj("topdiamond", position=[TOP[0], TOP[1], 0])] + [_icon(i + 1, p) for i, p in enumerate(ICONS)],
        )
    }


def diamonds(buttons=None):
    """The payout's place in the HUD prefab: it shows its balance on the HUD's gem counter and
    advances the HUD's chest meter. `buttons` is the scene path of the object holding the
    panel_buttons() pair."""
    fields = {"gem": "~/gem", "progression": "~/" + named("chest_meter")}
    if buttons:
        fields.update(nothanksgem=buttons + "/" + named("collect_button"), gemreward=buttons + "/triple")
    return {"prefab": "prefabs/diamonds.json", "overrides": {"": {"components": {"diamonds": fields}}}}


def reward_popup_prefab():
    return {
        "object": obj(
            "popup",
            [comp("rewardUI", rewardclaim2="~/" + named("reward_claim")), image((0.5, 0.5), (1080, 1920), [0.05, 0.05, 0.12, 0.3])],
            [
                # A band across the top for the title: the HUD's bars stay under it.
                obj("ribbon", [image((0.5, 0), (1080, 560), [0.1, 0.12, 0.32, 0.94], (0, 280))]),
                obj("title", [text((0.5, 0.22), (900, 140), "NEW SKIN!", 100)]),
                ui_button(named("reward_claim"), (0.5, 0.72), (560, 170), [0.95, 0.7, 0.1, 1], "GET IT  (AD)", 60,
                          target="~#rewardUI", operation="rewardclaim", ink=INK),
                ui_button("decline", (0.5, 0.84), (420, 110), [0.85, 0.85, 0.9, 1], "NO, THANKS", 44,
                          target="~#rewardUI", operation="nothanks", ink=INK),
            ],
        )
    }


def panel_buttons():
    """The level-complete panel's three-times and collect buttons (its children 3 and 4), hidden
    until the chest shows the panel."""
    return [
        ui_button("triple", (0.5, 0.62), (560, 160), [0.2, 0.78, 0.35, 1], "x3 GEMS  (AD)", 64,
                  target=PAYOUT, operation="gemanimreward", active=False),
        ui_button(named("collect_button"), (0.5, 0.74), (420, 120), WHITE, "COLLECT", 52,
                  target=PAYOUT, operation="gemanim", active=False, ink=INK),
    ]


def bind_shop(panel):
    """The shop panel with its `shopselection`, the purchase and close buttons bound to it and
    its gem label on the HUD's gem counter. `panel` is the HUD's shop object; "~" is the HUD."""
    # The shop writes the balance to the HUD's label and to its own on the panel.
    panel["components"].append(comp("shopselection", gem="~/gem", shopgem="~/shop/gems"))
    for child in panel["children"]:
        operation = {"buy": "randombutton", "close": "exitshop"}.get(child["name"])
        if operation:
            button = next(c for c in child["components"] if c["type"] == "UiButton")
            button["fields"].update(target="~/shop#shopselection", operation=operation)
    return panel


def write_prefabs():
    write(LEVELS / "prefabs" / "diamonds.json", diamonds_prefab())
    write(LEVELS / "prefabs" / "reward_popup.json", reward_popup_prefab())
