#!/usr/bin/env python3
"""Touch-up, the path layer and the camera positioner as a mapper uses them. Ctrl+U without a
camera says one is needed; after Ctrl+G it shows the touch-up menu and tool; a band in the front
view around a corner of the cuboid marks that corner's two vertices and a right-drag moves them one
grid step outward, saved and checked with cindral-tool; Ctrl+U goes back to the brush selector.
Lay path with three clicks and a right click lays a closed chain of corners; the positioner's two
clicks put the camera where they say."""

import math
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import cindralgui as gui  # noqa: E402
from cindralgui import camera  # noqa: E402

gui.run_in_xvfb()
args = gui.test_arguments()

FIXTURE_MAP = """{
"classname" "worldspawn"
"message" "Touch"
{
( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) floor1 0 0 0 1 1
( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) floor1 0 0 0 1 1
( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) floor1 0 0 0 1 1
( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) floor1 0 0 0 1 1
( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) floor1 0 0 0 1 1
( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) floor1 0 0 0 1 1
}
}
{
"classname" "info_player_start"
"origin" "-128 32 24"
}
"""

tool_path = os.path.abspath(args.tool)
work = os.path.join(os.path.abspath(args.out), "touchup")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
assets = os.path.join(os.path.dirname(tool_path), "assets")
with open(os.path.join(work, "base.map"), "w") as f:
    f.write(FIXTURE_MAP)
map_path = os.path.join(work, "touch.xmp")
subprocess.run([tool_path, "convert", os.path.join(work, "base.map"), map_path, "--qc",
                os.path.join(assets, "ents.qc"), "--wad", os.path.join(assets, "quake.wad")],
               check=True, stdout=subprocess.DEVNULL)


def tree():
    return subprocess.run([tool_path, "tree", map_path], check=True, capture_output=True,
                          text=True).stdout.splitlines()


def brush_line():
    return next(line.strip() for line in tree() if line.strip().startswith("brush "))


def document(report):
    return report["documents"][0] if report.get("documents") else None


def bar_texts(report):
    return [c["text"] for c in report.get("menuBar", [])]


def save(ed):
    before = os.stat(map_path).st_mtime_ns
    ed.press("ctrl+s")
    ed.wait(lambda r: os.stat(map_path).st_mtime_ns != before and not document(r)["modified"],
            what="the map saved")


with gui.Editor(args.cindral, args.tool, args=[map_path], settings={"Undo Levels": "100"}) as ed:
    ed.wait_ready()
    gui.check(brush_line() == 'brush "" 6 box 0 0 0 64 64 64', "the fixture: %s" % brush_line())

    # ---- touch-up needs a camera --------------------------------------------------------------
    ed.press("ctrl+u")
    ed.answer("OK", caption="Cannot continue", text="You must have a 3D camera open")
    gui.check("Touch &up" not in bar_texts(ed.report()), "the touch-up menu without a camera")

    ed.press("ctrl+g")
    ed.wait(lambda r: camera(r) and camera(r)["ready"], what="the camera's OpenGL context")
    ed.press("ctrl+u")
    report = ed.wait(lambda r: len(bar_texts(r)) > 4 and bar_texts(r)[4] == "Touch &up"
                     and r["tool"] == "Touch-up tool" and r,
                     what="the touch-up menu at position 4 and the touch-up tool")
    gui.check(camera(report)["editMode"] == 2, "the camera's mode: %s" % camera(report)["editMode"])

    # ---- mark a corner with a band and drag it ------------------------------------------------
    front = gui.View(ed.view("XZ"))
    ed.click(*front.pixel(32, 32))
    ed.wait(lambda r: len(document(r)["selection"]) == 1, what="the cuboid selected")
    g = front.grid
    ed.drag(front.pixel(64 + g // 2, 64 + g // 2), front.pixel(64 - g // 2, 64 - g // 2))
    ed.wait(lambda r: document(r)["markedVertices"] == 2 and r["tool"] == "Touch-up tool",
            what="two vertices marked")
    ed.screenshot(os.path.join(work, "touchup-marked.png"))
    ed.drag(front.pixel(64, 64), front.pixel(64 + g, 64 + g), button=3)
    ed.wait(lambda r: document(r)["modified"], what="the vertex drag")
    report = ed.report()
    gui.check(not report["messages"] or all(m["answer"] for m in report["messages"]),
              "a dialog opened after the drag: %s" % report["messages"])
    ed.screenshot(os.path.join(work, "touchup-moved.png"))
    save(ed)
    expected = 'brush "" 6 box 0 0 0 %d 64 %d' % (64 + g, 64 + g)
    gui.check(brush_line() == expected, "after the drag: %s, expected %s" % (brush_line(), expected))
    checked = subprocess.run([tool_path, "check", map_path], capture_output=True, text=True)
    gui.check(checked.returncode == 0, "the map check found\n%s" % checked.stdout)

    ed.press("ctrl+u")
    ed.wait(lambda r: "Touch &up" not in bar_texts(r) and r["tool"] == "Brush Selector"
            and camera(r)["editMode"] == 0, what="touch-up to end")

    # ---- lay a path ---------------------------------------------------------------------------
    ed.menu("&Modes", "&Lay path")
    ed.wait(lambda r: r["tool"] == "Path layer", what="the path layer")
    top = gui.View(ed.view("XY"))
    for fx in (0.15, 0.25, 0.35):
        ed.click(*top.inside(fx, 0.8))
    ed.click(*top.inside(0.35, 0.7), button=3)
    dialog = ed.wait(lambda r: next((w for w in r.get("windows", []) if w["title"] == "Lay path"),
                                    None), what="the Lay path dialog")
    field = next(c for c in dialog["controls"] if c["id"] == 109)
    gui.check(field["text"] == "t1path1c", "the path name: %r" % field["text"])
    ed.press("Return")
    report = ed.wait(lambda r: r["tool"] == "Entity Selector" and document(r)["modified"] and r,
                     what="the corners laid")
    gui.check([s["name"] for s in document(report)["selection"]] == ["t1path1c2"],
              "the selection after the path: %s" % document(report)["selection"])
    save(ed)
    with open(map_path) as f:
        text = f.read()
    chain = {}
    for block in re.findall(r"\{[^{}]*\"path_corner\"[^{}]*\}", text):
        keys = dict(re.findall(r"\"([^\"]*)\" \"([^\"]*)\"", block))
        chain[keys["targetname"]] = keys["target"]
    gui.check(chain == {"t1path1c0": "t1path1c1", "t1path1c1": "t1path1c2",
                        "t1path1c2": "t1path1c0"}, "the saved path: %s" % chain)

    # ---- the camera positioner ----------------------------------------------------------------
    before = camera(ed.report())
    ed.click_control(ed.toolbar_button(110))
    ed.wait(lambda r: r["tool"] == "Camera positioner", what="the camera positioner")
    top = gui.View(ed.view("XY"))
    first, second = top.inside(0.2, 0.3), top.inside(0.6, 0.2)
    ed.click(*first)
    report = ed.wait(lambda r: camera(r)["posx"] != before["posx"] and r, what="the camera placed")
    p = top.at(first)
    depth = gui.depth_centre(top, report)
    cam = camera(report)
    gui.check((cam["posx"], cam["posy"], cam["posz"]) == (p[0], p[1], depth),
              "the camera at %s, expected %s" % ((cam["posx"], cam["posy"], cam["posz"]),
                                                 (p[0], p[1], depth)))
    ed.click(*second)
    report = ed.wait(lambda r: r["tool"] == "Entity Selector" and r, what="the previous tool back")
    q = top.at(second)
    d = (q[0] - p[0], q[1] - p[1], before["dirz"])
    n = math.sqrt(sum(c * c for c in d))
    cam = camera(report)
    for got, want in zip((cam["dirx"], cam["diry"], cam["dirz"]), (c / n for c in d)):
        gui.check(abs(got - want) < 1e-3, "the camera looks along %s, expected %s"
                  % ((cam["dirx"], cam["diry"], cam["dirz"]), tuple(c / n for c in d)))
    ed.screenshot(os.path.join(work, "touchup-positioned.png"))

print("touchUp: ok")
