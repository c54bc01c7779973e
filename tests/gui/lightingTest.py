#!/usr/bin/env python3
"""The Quake lighting preview as a mapper uses it, on a copy of q1_sealing.map: without a camera
the Lighting menu is greyed; Ctrl+G and "3D camera to start" show the room Textured; "Quake
lighting on" asks for its options (shadows unticked, OK) and lights the faces: on the wall ahead a
pixel near the room's light is brighter than one far from it, and grey; "Quake lighting off"
gives back the earlier picture pixel for pixel. A save while the map is lit is byte for byte the
save made before. The same with the retained camera a map gets with "Use Direct3D" on, whose head
lamp toggles its check mark."""

import math
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import cindralgui as gui  # noqa: E402
from cindralgui import camera  # noqa: E402

gui.run_in_xvfb()
args = gui.test_arguments()

SOURCE = gui.corpus_map("q1_sealing.map")

LIGHTING = ("D3D head &lamp", "D3D lighting &preview", "&Quake lighting on", "Quake lighting &off")
HEAD_LAMP, D3D_PREVIEW, QUAKE_ON, QUAKE_OFF = 51750, 51760, 51726, 51728
# The camera stands on the player start, 2 x 16 above its origin (-240, 80, 56), looking along +x
# at the wall x = -64; the room's light is at (-192, 144, 104).
EYE = (-240, 80, 88)

work = tempfile.mkdtemp(prefix="cindral-lighting-")
edited = os.path.join(work, "sealing.map")
shutil.copy(SOURCE, edited)


def lighting_items(ed):
    menu = ed.open_menu("&Lighting")
    items = {c["id"]: c for c in menu["items"] if c["id"]}
    ed.press("Escape")
    ed.wait(lambda r: not r.get("menus"), what="the Lighting menu to close")
    return items


def screen_point(cam, point):
    """Where a point of the wall ahead is drawn: the 60-degree perspective from EYE along +x
    (screen right is -y)."""
    depth = point[0] - EYE[0]
    f = (cam["height"] / 2) / math.tan(math.radians(30))
    return (cam["x"] + round(cam["width"] / 2 - (point[1] - EYE[1]) / depth * f),
            cam["y"] + round(cam["height"] / 2 - (point[2] - EYE[2]) / depth * f))


def save(ed):
    """Ctrl+S, waiting until the file was replaced (saves write a new file and rename it)."""
    before = os.stat(edited).st_ino
    ed.focus_frame()
    ed.press("ctrl+s")
    ed.wait(lambda r: os.stat(edited).st_ino != before, what="the map saved")
    with open(edited, "rb") as f:
        return f.read()


def preview(ed, cam, unlit):
    """Quake lighting on with shadows unticked, the picture checked, a save, Quake lighting off."""
    rect = {k: cam[k] for k in ("x", "y", "width", "height")}
    ed.menu("&Lighting", QUAKE_ON)
    options = ed.window(title="Lighting options")
    boxes = {c["id"]: c for c in options["controls"]}
    gui.check(boxes[101]["checked"] and boxes[102]["checked"],
              "the boxes start from the default flags 3")
    gui.check(not boxes[103]["enabled"] and not boxes[104]["enabled"],
              "the selection boxes are offered with nothing selected")
    ed.click_control(boxes[101])
    ed.wait(lambda r: any(w["title"] == "Lighting options" and not next(
        c for c in w["controls"] if c["id"] == 101)["checked"] for w in r.get("windows", [])),
            what="Calculate shadows unticked")
    ed.click_control(boxes[1])
    ed.window_gone("Lighting options")
    ed.wait(lambda r: camera(r)["litFaces"] > 0, what="the faces lit")

    near = screen_point(cam, (-64, 144, 104))
    far = screen_point(cam, (-64, 60, 40))
    path = os.path.join(args.out, "lighting-on-%s.png" % cam["kind"])

    def lit_picture(report):
        # One picture, judged by itself: a frame caught while the camera redraws is black, so
        # the lit picture is the one whose spot near the light is lit and no longer as before.
        shot = gui.Image(ed.screenshot(path))
        now = shot.pixel(*near)
        before = unlit.pixel(near[0] - rect["x"], near[1] - rect["y"])
        return shot if now != before and now != (0, 0, 0) else None
    lit = ed.wait(lit_picture, what="the camera to show the lit faces")
    bright, dark = lit.pixel(*near), lit.pixel(*far)
    gui.check(bright[0] == bright[1] == bright[2] and dark[0] == dark[1] == dark[2],
              "the grayscale preview is not grey: %s, %s" % (bright, dark))
    gui.check(bright[0] > dark[0], "near the light %s is not brighter than far from it %s"
              % (bright, dark))
    gui.check(save(ed) == saved_before, "the save while lit differs from the one before")

    ed.menu("&Lighting", QUAKE_OFF)
    ed.wait(lambda r: camera(r)["litFaces"] == 0, what="the lit images dropped")
    after = os.path.join(args.out, "lighting-off-%s.png" % cam["kind"])
    ed.wait(lambda r: not gui.changed_pixels(unlit, gui.Image(ed.screenshot(after, rect))),
            what="the picture from before the preview")


# The OpenGL camera, opened with Ctrl+G.
with gui.Editor(args.cindral, args.tool, args=[edited]) as ed:
    ed.wait_ready(answer="OK")  # the map's texture archive is not here
    saved_before = save(ed)
    items = lighting_items(ed)
    for key in (HEAD_LAMP, D3D_PREVIEW, QUAKE_ON, QUAKE_OFF):
        gui.check(not items[key]["enabled"], "item %d is offered without a camera" % key)

    ed.press("ctrl+g")
    ed.wait(lambda r: camera(r) and camera(r)["ready"], what="the camera's OpenGL context")
    ed.menu("&View", "3D &camera to start")
    ed.wait(lambda r: all(abs(camera(r)[k] - v) < 0.01 for k, v in
                          zip(("posx", "posy", "posz", "dirx"), EYE + (1,))),
            what="the camera on the player start")
    cam = camera(ed.report())
    gui.check(cam["renderMode"] == 2, "the camera starts Textured: %d" % cam["renderMode"])
    items = lighting_items(ed)
    gui.check(items[QUAKE_ON]["enabled"] and items[QUAKE_OFF]["enabled"],
              "the Quake lighting items are greyed with a camera")
    for key in (HEAD_LAMP, D3D_PREVIEW):
        gui.check(not items[key]["enabled"] and not items[key]["checked"],
                  "the OpenGL camera offers item %d, which it ignores" % key)
    rect = {k: cam[k] for k in ("x", "y", "width", "height")}
    preview(ed, cam, gui.Image(ed.screenshot(os.path.join(args.out, "lighting-before.png"),
                                             rect)))

# The retained camera every map gets with "Use Direct3D" on: the same preview, and its head lamp.
with gui.Editor(args.cindral, args.tool, args=[edited], settings={"Use Direct3D": "1"}) as ed:
    ed.wait_ready(answer="OK")
    cam = ed.wait(lambda r: camera(r) if camera(r) and camera(r)["ready"] and all(
        abs(camera(r)[k] - v) < 0.01 for k, v in zip(("posx", "posy", "posz", "dirx"), EYE + (1,)))
        else None, what="the default camera on the player start")
    gui.check(cam["kind"] == "retained", "the default camera is %r" % cam["kind"])
    gui.check(cam["renderMode"] == 2, "the camera starts Textured: %d" % cam["renderMode"])
    rect = {k: cam[k] for k in ("x", "y", "width", "height")}
    unlit = gui.Image(ed.screenshot(os.path.join(args.out, "lighting-before-retained.png"), rect))
    preview(ed, cam, unlit)
    for on in (True, False):
        ed.menu("&Lighting", HEAD_LAMP)
        ed.wait(lambda r: bool(lighting_items(ed)[HEAD_LAMP]["checked"]) == on,
                what="the head lamp's check mark %s" % ("on" if on else "off"))

shutil.rmtree(work, ignore_errors=True)
print("lighting: ok")
