#!/usr/bin/env python3
"""View > Draw entity classnames, chosen with the mouse, writes each point entity's class name
above it in the top view; chosen again with the keyboard (Alt+V, D) it takes them away. Checked
on the pixels of the top view alone: the names appear where the entities are, and nowhere else."""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import cindralgui as gui  # noqa: E402

gui.run_in_xvfb()
args = gui.test_arguments()


def point_entities(path):
    """(classname, x, y) of every entity with an origin in a .map file."""
    with open(path, errors="replace") as f:
        text = f.read()
    found = []
    for block in re.findall(r"\{[^{}]*?\"classname\"[^{}]*?\}", text):
        cls = re.search(r'"classname"\s+"([^"]*)"', block)
        origin = re.search(r'"origin"\s+"([-\d.]+) ([-\d.]+) ([-\d.]+)"', block)
        if cls and origin:
            found.append((cls.group(1), float(origin.group(1)), float(origin.group(2))))
    return found


entities = point_entities(args.map)
gui.check(entities, "the map has no point entity to name")

with gui.Editor(args.cindral, args.tool, args=[args.map]) as ed:
    top = ed.view("XY")
    gui.check(top["scaleU"] < 8, "the top view is too far out to draw entity details")
    before = gui.Image(ed.shot_view(top, os.path.join(args.out, "names-before.png")))

    ed.menu("&View", "&Draw entity classnames")
    named_path = os.path.join(args.out, "names-after.png")
    named = gui.Image(ed.shot_view(ed.view("XY"), named_path))
    changed = gui.changed_pixels(before, named)
    gui.check(len(changed) > 30, "the top view did not change (%d pixels)" % len(changed))

    # Each name is centred over its entity, just above the entity's box: every changed pixel is
    # in such a place, and an entity on the screen has changed pixels above it.
    places = []
    for cls, x, y in entities:
        sx, sy = ed.view_point(top, x, y)
        sx, sy = sx - top["x"], sy - top["y"]
        half = 4 * len(cls) + 20
        places.append((cls, sx - half, sy - 45, sx + half, sy))
    def place_of(p):
        return next((pl for pl in places if pl[1] <= p[0] <= pl[3] and pl[2] <= p[1] <= pl[4]),
                    None)
    stray = [p for p in changed if place_of(p) is None]
    gui.check(not stray, "%d changed pixels away from any entity, first %s" % (len(stray),
                                                                                stray[:5]))
    visible = [pl for pl in places if 0 <= pl[1] and pl[3] < top["width"] and 0 <= pl[2]
               and pl[4] < top["height"]]
    for pl in visible:
        gui.check(any(place_of(p) == pl for p in changed), "no name above %s" % pl[0])
    gui.check(visible, "no entity is inside the top view")

    # The menu shows the option ticked; the keyboard takes the names away again.
    view_menu = ed.open_menu("&View")
    item = next(i for i in view_menu["items"] if i["id"] == 51727)
    gui.check(item["checked"], "Draw entity classnames is not ticked")
    ed.press("Escape")
    ed.wait(lambda r: not r["menus"], what="the menu to close")
    ed.press("alt+v")
    ed.wait(lambda r: any(gui.plain(m["title"]) == "View" for m in r["menus"]),
            what="Alt+V to open the View menu")
    ed.press("d")
    ed.wait(lambda r: not r["menus"], what="D to choose Draw entity classnames")
    again = gui.Image(ed.shot_view(ed.view("XY"), os.path.join(args.out, "names-off.png")))
    gui.check(not gui.changed_pixels(before, again), "the names did not go away")
    gui.check(ed.quit() == 0, "the editor did not end with status 0")
print("ok")
