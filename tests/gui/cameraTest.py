#!/usr/bin/env python3
"""The 3D camera as a mapper uses it, on a copy of q1_sealing.map: Ctrl+G opens the camera, "3D
camera to start" stands it on the player start, Up twice walks forward; in Solid the wall ahead
shows its brush's colour, a click on it selects that brush; Ctrl+F and a click open Face Edit on
the wall's face, whose alignment is changed and saved. The saved file differs from a save of the
untouched map in that one face line."""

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

work = tempfile.mkdtemp(prefix="cindral-camera-")
edited = os.path.join(work, "sealing.map")
untouched = os.path.join(work, "untouched.map")
shutil.copy(SOURCE, edited)


def near(a, b):
    return abs(a - b) < 0.01


def at(report, x, y, z, dx, dy, dz):
    c = camera(report)
    return c is not None and all(near(c[k], v) for k, v in (
        ("posx", x), ("posy", y), ("posz", z), ("dirx", dx), ("diry", dy), ("dirz", dz)))


def control(window, control_id):
    return next(c for c in window["controls"] if c["id"] == control_id)


with gui.Editor(args.cindral, args.tool, args=[edited]) as ed:
    ed.wait_ready(answer="OK")  # the map's texture archive is not here
    ed.press("ctrl+g")
    cam = ed.wait(camera, what="the camera window")
    gui.check(cam["title"].startswith("3DView: "), "the camera's title: %r" % cam["title"])
    ed.wait(lambda r: camera(r)["ready"], what="the camera's OpenGL context")

    ed.menu("&View", "3D &camera to start")
    ed.wait(lambda r: at(r, -240, 80, 88, 1, 0, 0), what="the camera on the player start")
    ed.press("Up", "Up")
    ed.wait(lambda r: at(r, -160, 80, 88, 1, 0, 0), what="the camera 80 units forward")

    ed.click_control(ed.toolbar_button(52685))
    ed.choose("&Solid")
    cam = ed.wait(lambda r: camera(r) if camera(r)["renderMode"] == 1 else None,
                  what="Solid mode")
    centre = (cam["x"] + cam["width"] // 2, cam["y"] + cam["height"] // 2)
    colour = (cam["brush0r"], cam["brush0g"], cam["brush0b"])
    shot = gui.Image(ed.screenshot(os.path.join(args.out, "camera-solid.png")))
    gui.check(shot.pixel(*centre) == colour,
              "the centre pixel %s is not brush 0's colour %s" % (shot.pixel(*centre), colour))

    ed.click(*centre)
    ed.wait(lambda r: camera(r)["brush0Selected"] and camera(r)["selectionCount"] == 1,
            what="brush 0 selected by the click")

    ed.press("ctrl+f")
    ed.wait(lambda r: camera(r)["editMode"] == 1, what="face edit mode")
    # Beside the first click, on the same wall: on the same spot it would be a double click.
    ed.click(centre[0] + 16, centre[1] + 16)
    face_edit = ed.wait(lambda r: next((w for w in r.get("windows", [])
                                        if w["title"] == "Face Edit"), None), what="Face Edit")
    gui.check(control(face_edit, 101)["text"] == "bolt9", "the texture field: %r"
              % control(face_edit, 101)["text"])
    gui.check(control(face_edit, 105)["text"] == "-28", "Shift Y: %r"
              % control(face_edit, 105)["text"])
    for field, value in ((103, "16"), (109, "90")):
        ed.click_control(control(face_edit, field))
        ed.press("ctrl+a")
        ed.type(value)
    ed.wait(lambda r: any(w["title"] == "Face Edit" and control(w, 109)["text"] == "90"
                          for w in r.get("windows", [])), what="the typed fields")
    ed.click_control(control(face_edit, 1))
    ed.wait(lambda r: not any(w["title"] == "Face Edit" for w in r.get("windows", [])),
            what="Face Edit to close")
    ed.wait(lambda r: any(d["modified"] for d in r["documents"]), what="the map modified")
    ed.focus_frame()
    ed.press("ctrl+s")
    ed.wait(lambda r: not any(d["modified"] for d in r["documents"]), what="the map saved")
    ed.screenshot(os.path.join(args.out, "camera-face-edit.png"))

subprocess.run([args.tool, "convert", SOURCE, untouched], check=True, capture_output=True)
with open(edited) as f:
    after = f.read().splitlines()
with open(untouched) as f:
    before = f.read().splitlines()
gui.check(len(after) == len(before), "the saved map has %d lines, the untouched %d"
          % (len(after), len(before)))
changed = [(b, a) for b, a in zip(before, after) if a != b]
gui.check(len(changed) == 1, "lines changed: %s" % changed)
gui.check(changed[0][1].endswith("bolt9 16 -28 90 1.000000 1.000000"),
          "the changed line: %r" % changed[0][1])
shutil.rmtree(work, ignore_errors=True)
print("camera: ok")
