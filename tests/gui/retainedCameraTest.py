#!/usr/bin/env python3
"""The retained camera as a new map gets it, on a copy of q1_sealing.map with "Use Direct3D" on:
the map opens with a camera titled "3DView: Unnamed" standing on the player start; Up twice walks
forward; in Solid the wall ahead shows its brush's colour, and a click on it selects the brush,
which then shows the selection colour. A save is the same as a save of the untouched map."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import cindralgui as gui  # noqa: E402
from cindralgui import camera  # noqa: E402

gui.run_in_xvfb()
args = gui.test_arguments()

SOURCE = gui.corpus_map("q1_sealing.map")

work = tempfile.mkdtemp(prefix="cindral-retained-")
edited = os.path.join(work, "sealing.map")
untouched = os.path.join(work, "untouched.map")
shutil.copy(SOURCE, edited)

SELECTION = (0.1 * 255, 0.85 * 255, 0.3 * 255)


def at(report, x, y, z):
    c = camera(report)
    return c is not None and all(abs(c[k] - v) < 0.01 for k, v in (
        ("posx", x), ("posy", y), ("posz", z), ("dirx", 1), ("diry", 0), ("dirz", 0)))


with gui.Editor(args.cindral, args.tool, args=[edited], settings={"Use Direct3D": "1"}) as ed:
    ed.wait_ready(answer="OK")  # the map's texture archive is not here
    cam = ed.wait(lambda r: camera(r) if camera(r) and camera(r)["ready"] else None,
                  what="the default camera")
    gui.check(cam["kind"] == "retained", "the default camera is %r" % cam["kind"])
    gui.check(cam["title"] == "3DView: Unnamed", "the camera's title: %r" % cam["title"])
    ed.wait(lambda r: at(r, -240, 80, 88), what="the camera on the player start")
    ed.click(cam["x"] + cam["width"] // 2, cam["y"] + 4)  # the focus, on the wall's edge: nothing
    ed.press("Up", "Up")
    ed.wait(lambda r: at(r, -160, 80, 88), what="the camera 80 units forward")

    ed.click_control(ed.toolbar_button(52685))
    ed.choose("&Solid")
    cam = ed.wait(lambda r: camera(r) if camera(r)["renderMode"] == 1 else None,
                  what="Solid mode")
    centre = (cam["x"] + cam["width"] // 2, cam["y"] + cam["height"] // 2)
    colour = (cam["brush0r"], cam["brush0g"], cam["brush0b"])
    shot = gui.Image(ed.screenshot(os.path.join(args.out, "retained-solid.png")))
    gui.check(shot.pixel(*centre) == colour,
              "the centre pixel %s is not brush 0's colour %s" % (shot.pixel(*centre), colour))

    ed.click(*centre)
    ed.wait(lambda r: camera(r)["brush0Selected"] and camera(r)["selectionCount"] == 1,
            what="brush 0 selected by the click")
    selected = None
    for _ in range(50):
        shot = gui.Image(ed.screenshot(os.path.join(args.out, "retained-selected.png")))
        selected = shot.pixel(*centre)
        if all(abs(a - b) <= 2 for a, b in zip(selected, SELECTION)):
            break
    gui.check(all(abs(a - b) <= 2 for a, b in zip(selected, SELECTION)),
              "the selected wall shows %s, not the selection colour" % (selected,))

    ed.focus_frame()
    ed.press("ctrl+s")
    ed.wait(lambda r: not any(d["modified"] for d in r["documents"]), what="the map saved")

    # The full-screen camera takes the map's camera: a top-level "Cindral" window over the whole
    # screen, going on from where the camera window stood, flown by the same keys, gone with Esc.
    stood = camera(ed.report())
    ed.menu("&Window", "Full-screen D3D camera")
    full = ed.wait(lambda r: camera(r) if camera(r) and camera(r)["fullScreen"]
                   and camera(r)["ready"] else None, what="the full-screen camera")
    gui.check(full["title"] == "Cindral", "the full-screen window's title: %r" % full["title"])
    gui.check(len(ed.report()["cameras"]) == 1, "the camera window stayed beside the full screen")
    width, height = (int(n) for n in gui.SCREEN.split("x")[:2])
    full = ed.wait(lambda r: camera(r) if (camera(r)["width"], camera(r)["height"]) == (
        width, height) else None, what="the full-screen camera covering the screen")
    gui.check(all(abs(full[k] - stood[k]) < 0.01 for k in ("posx", "posy", "posz", "dirx", "diry",
                                                             "dirz")),
              "the full-screen camera does not stand where the window's did")
    start = (full["posx"], full["posy"], full["posz"])
    ed.click(full["x"] + full["width"] // 2, full["y"] + 4)
    ed.press("Up")
    ed.wait(lambda r: camera(r) and (camera(r)["posx"], camera(r)["posy"]) != start[:2],
            what="the full-screen camera moving forward")
    ed.screenshot(os.path.join(args.out, "retained-fullscreen.png"))
    ed.press("Escape")
    ed.wait(lambda r: not r.get("cameras"), what="Esc closing the full-screen camera")

subprocess.run([args.tool, "convert", SOURCE, untouched], check=True, capture_output=True)
with open(edited, "rb") as f:
    after = f.read()
with open(untouched, "rb") as f:
    before = f.read()
gui.check(after == before, "the saved map differs from a save of the untouched one")
shutil.rmtree(work, ignore_errors=True)
print("retained camera: ok")
