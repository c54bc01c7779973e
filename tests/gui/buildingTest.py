#!/usr/bin/env python3
"""Building a level in the 2D views with the mouse, the keys and the menus, as a mapper would, on a
copy of a small map the editor saved (a floor, a light, a player start; "Undo Levels" 100):

  1. a cuboid, a column of 8 sides and a wedge dragged out with Alt+1, Alt+3 and Alt+2;
  2. picking with Shift (the brush below) and Control (one more), Delete, Ctrl+Z;
  3. a band from the left button, Ctrl+D, a band from the right button, a move;
  4. the handles: scale, rotate, skew, bevel;
  5. Ctrl+C, Ctrl+V twice, Flip Y from the context menu, Insert, Ctrl+E and Insert;
  6. CSG Subtraction, Hollow, Scale/Flip, Multi Dupe, Group and Ungroup from the menus;
  7. Ctrl+Z until Undo greys: the saved file is the fixture byte for byte; Ctrl+Shift+Z.

After each stage the map is saved with Ctrl+S and `cindral-tool tree` of the file must equal the
tree worked out here from the rules of the tools (snapping, the depth taken from the other views,
the pieces CSG cuts), from the geometry the editor reports of its views; `cindral-tool check`
must find nothing. No message box may open."""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import cindralgui as gui  # noqa: E402

gui.run_in_xvfb()
args = gui.test_arguments()

FIXTURE_MAP = """{
"classname" "worldspawn"
"message" "Tools"
{
( -512 0 0 ) ( -512 1 0 ) ( -512 0 1 ) floor1 0 0 0 1 1
( 512 0 0 ) ( 512 0 1 ) ( 512 1 0 ) floor1 0 0 0 1 1
( 0 -512 0 ) ( 0 -512 1 ) ( 1 -512 0 ) floor1 0 0 0 1 1
( 0 512 0 ) ( 1 512 0 ) ( 0 512 1 ) floor1 0 0 0 1 1
( 0 0 -16 ) ( 1 0 -16 ) ( 0 1 -16 ) floor1 0 0 0 1 1
( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) floor1 0 0 0 1 1
}
}
{
"classname" "light"
"origin" "0 0 96"
}
{
"classname" "info_player_start"
"origin" "256 -256 24"
}
"""

# ---- the views' arithmetic beyond cindralgui.View ------------------------------------------------


def snap(value, grid):
    return (value + grid // 2) & ~(grid - 1)


def depth_grid(view, report):
    for other in gui.ordered_views(report):
        if other.u == view.depth or other.v == view.depth:
            return other.grid
    return view.grid


def place(view, u, v, depth):
    """A world point from view coordinates and a depth."""
    p = [0, 0, 0]
    p[view.u], p[view.v], p[view.depth] = u, v, depth
    return p


def box_of(lo, hi):
    return tuple(min(a, b) for a, b in zip(lo, hi)) + tuple(max(a, b) for a, b in zip(lo, hi))


def moved(box, d):
    return tuple(box[i] + d[i % 3] for i in range(6))


# ---- the expected tree ---------------------------------------------------------------------------

def brush(box, faces=6, name="", children=None):
    return {"cls": "brush", "name": name, "faces": faces, "box": box, "children": children or []}


def group(name, children):
    return {"cls": "brush", "name": name, "faces": 0, "box": None, "children": children}


def point(cls, origin):
    return {"cls": cls, "name": "", "faces": 0, "origin": origin, "children": []}


def tree_lines(node, depth=0):
    line = "%s%s \"%s\" %d" % ("  " * depth, node["cls"], node["name"], node["faces"])
    if node.get("box") and node["faces"]:
        line += " box " + " ".join(str(round(c)) for c in node["box"])
    elif node.get("origin"):
        line += " origin " + " ".join(str(c) for c in node["origin"])
    out = [line]
    for child in node["children"]:
        out += tree_lines(child, depth + 1)
    return out


def cut(target, cutter):
    """The pieces of box `target` outside box `cutter`, in the order the cutter's faces cut
    (+y, -y, -x, +x, -z, +z: a cuboid's faces), each the part in front of one face."""
    lo, hi = list(target[:3]), list(target[3:])
    pieces = []
    for axis, side in ((1, 1), (1, -1), (0, -1), (0, 1), (2, -1), (2, 1)):
        plane = cutter[3 + axis] if side > 0 else cutter[axis]
        if side > 0 and hi[axis] > plane:
            pieces.append(tuple(lo[:axis] + [max(lo[axis], plane)] + lo[axis + 1:]) + tuple(hi))
            hi[axis] = min(hi[axis], plane)
        elif side < 0 and lo[axis] < plane:
            pieces.append(tuple(lo) + tuple(hi[:axis] + [min(hi[axis], plane)] + hi[axis + 1:]))
            lo[axis] = max(lo[axis], plane)
    return pieces


def scaled_x(box, anchor, factor):
    return (anchor + factor * (box[0] - anchor),) + box[1:3] + \
        (anchor + factor * (box[3] - anchor),) + box[4:]


def translated(node, d):
    copy = dict(node)
    if copy.get("box"):
        copy["box"] = moved(copy["box"], d)
    copy["children"] = [translated(c, d) for c in node["children"]]
    return copy


# ---- running the editor ---------------------------------------------------------------------------

tool_path = os.path.abspath(args.tool)
out = os.path.abspath(args.out)
work = os.path.join(out, "building")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
assets = os.path.join(os.path.dirname(tool_path), "assets")
with open(os.path.join(work, "base.map"), "w") as f:
    f.write(FIXTURE_MAP)
map_path = os.path.join(work, "building.xmp")
subprocess.run([tool_path, "convert", os.path.join(work, "base.map"), map_path, "--qc",
                os.path.join(assets, "ents.qc"), "--wad", os.path.join(assets, "quake.wad")],
               check=True, stdout=subprocess.DEVNULL)


def tree(path):
    return subprocess.run([tool_path, "tree", path], check=True, capture_output=True,
                          text=True).stdout.splitlines()


def light_box_min():
    """The light's class box minimum (x, y, z) as the shipped class list gives it."""
    with open(os.path.join(assets, "ents.qc")) as f:
        for line in f:
            if line.startswith("/*QUAKED light "):
                first = line.split("(")[2].split(")")[0].split()
                return [int(c) for c in first]
    raise gui.GuiError("no light in the shipped classes")


class Stage:
    def __init__(self, ed):
        self.ed = ed
        self.saves = 0

    def report(self):
        return self.ed.report()

    def view(self, axes):
        return gui.View(self.ed.view(axes))

    def save(self):
        before = os.stat(map_path).st_mtime_ns
        self.ed.press("ctrl+s")
        deadline = time.monotonic() + 30
        while os.stat(map_path).st_mtime_ns == before:
            if time.monotonic() > deadline:
                raise gui.GuiError("Ctrl+S did not save the map")
            time.sleep(0.02)
        self.saves += 1

    def check(self, layer, what):
        """Saves, then compares the file's tree with the expected layer and checks the map."""
        self.save()
        expected = ["worldspawn \"worldspawn\" 0", "  layer \"import\" 0"]
        for node in layer:
            expected += tree_lines(node, 2)
        got = tree(map_path)
        if got != expected:
            raise gui.GuiError("%s: the tree differs\nexpected:\n%s\ngot:\n%s"
                               % (what, "\n".join(expected), "\n".join(got)))
        checked = subprocess.run([tool_path, "check", map_path], capture_output=True, text=True)
        gui.check(checked.returncode == 0, "%s: the map check found\n%s" % (what, checked.stdout))
        report = self.report()
        gui.check(not report["messages"], "%s: a message box opened: %s"
                  % (what, report["messages"]))

    def wait_status(self, axes, text):
        self.ed.wait(lambda r: any(v["axes"] == axes and v["status"] == text
                                   for v in r["views"]), what="the status %r" % text)

    def wait_tool(self, caption):
        self.ed.wait(lambda r: r["tool"] == caption, what="the tool %r" % caption)

    def wait_modified(self):
        self.ed.wait(lambda r: r["documents"] and r["documents"][0]["modified"],
                     what="the map to change")

    def type_into(self, control, text):
        self.ed.click_control(control)
        self.ed.press("ctrl+a")
        self.ed.type(text)

    def dialog(self, title):
        return self.ed.window(title=title)

    def control(self, window, control_id):
        return next(c for c in window["controls"] if c["id"] == control_id)


with gui.Editor(args.cindral, args.tool, args=[map_path],
                settings={"Undo Levels": "100", "Default entity": "light"}) as ed:
    s = Stage(ed)
    top, side, front = s.view("XY"), s.view("YZ"), s.view("XZ")
    # The fixture is the map as the editor itself saves it.
    s.save()
    with open(map_path, "rb") as f:
        fixture = f.read()
    floor = brush((-512, -512, -16, 512, 512, 0))
    light = point("light", (0, 0, 96))
    start = point("info_player_start", (256, -256, 24))
    layer = [floor, light, start]
    s.check(layer, "the fixture")
    steps = 0

    # ---- 1. creation ------------------------------------------------------------------------
    ed.press("alt+1")
    s.wait_tool("Creating Cube")
    a, b = top.pixel(64, 64), top.pixel(192, 128)
    ed.drag(a, b)
    report = ed.report()
    u0, v0 = (snap(c, top.grid) for c in top.at(a))
    u1, v1 = (snap(c, top.grid) for c in top.at(b))
    dc, dg = gui.depth_centre(top, report), depth_grid(top, report)
    s.wait_status("XY", "Cube created - size:(%d %d %d)" % (u1 - u0, v1 - v0, 2 * dg))
    s.wait_tool("Brush Selector")
    cuboid = brush(box_of(place(top, u0, v0, dc), place(top, u1, v1, dc + 2 * dg)))
    first_box = cuboid["box"]
    # The new brush is selected: red on its outline, over the map already drawn.
    shot = os.path.join(out, "building-first-cuboid.png")
    left, upper, right, lower = top.rect(cuboid["box"])
    def red_outline():
        image = gui.Image(ed.shot_view(ed.view("XY"), shot))
        samples = [(x, upper) for x in range(left + 2, right - 1, 3)
                   if abs(x - (left + right) // 2) > 6]
        return sum(image.pixel(x, y) == (255, 0, 0) for x, y in samples) >= len(samples) * 0.9
    ed.wait(lambda r: red_outline(), what="the selection drawn red on the cuboid")

    sides = next(c for c in ed.report()["tray"] if c["id"] == 401)
    s.type_into(sides, "8")
    ed.press("alt+3")
    s.wait_tool("Creating Column")
    a, b = top.pixel(-192, 64), top.pixel(-64, 192)
    ed.drag(a, b)
    s.wait_status("XY", "Column created - size:(128 128 %d), 8 sides" % (2 * dg))
    (cu0, cv0), (cu1, cv1) = ([snap(c, top.grid) for c in top.at(p)] for p in (a, b))
    column = brush(box_of(place(top, cu0, cv0, dc), place(top, cu1, cv1, dc + 2 * dg)), faces=10)

    ed.press("alt+2")
    s.wait_tool("Creating Wedge")
    a, b = front.pixel(256, 0), front.pixel(384, 64)
    ed.drag(a, b)
    report = ed.report()
    fdc, fdg = gui.depth_centre(front, report), depth_grid(front, report)
    (wu0, wv0), (wu1, wv1) = ([snap(c, front.grid) for c in front.at(p)] for p in (a, b))
    s.wait_status("XZ", "Wedge created - size:(%d %d %d)"
                  % (abs(wu1 - wu0), 2 * fdg, abs(wv1 - wv0)))
    wedge = brush(box_of(place(front, wu0, wv0, fdc), place(front, wu1, wv1, fdc + 2 * fdg)),
                  faces=5)
    layer += [cuboid, column, wedge]
    steps += 3
    s.check(layer, "stage 1")

    # ---- 2. picking ---------------------------------------------------------------------------
    ed.click(*top.pixel(96, 96))
    # Another point of the cuboid: a second click on the same spot would be a double click.
    ed.click(*top.pixel(128, 96), modifiers=("shift",))
    ed.click(*top.pixel(-128, 128), modifiers=("ctrl",))
    ed.press("Delete")
    s.wait_modified()
    s.check([light, start, cuboid, wedge], "stage 2, the floor and the column deleted")
    ed.press("ctrl+z")
    s.wait_modified()
    s.check(layer, "stage 2, undone")

    # ---- 3. bands, Duplicate, a move -------------------------------------------------------
    tools_seen = len(ed.report()["toolLog"])
    ed.drag(front.pixel(-256, 96), front.pixel(192, 32))
    ed.wait(lambda r: len(r["toolLog"]) >= tools_seen + 2 and r["tool"] == "Brush Selector",
            what="the partial band to end")
    ed.press("ctrl+d")
    s.wait_modified()
    g = front.grid
    cuboid_copy = translated(cuboid, (g, g, g))
    column_copy = translated(column, (g, g, g))
    layer += [cuboid_copy, column_copy]
    steps += 1
    s.check(layer, "stage 3, Ctrl+D")

    tools_seen = len(ed.report()["toolLog"])
    ed.drag(front.pixel(-256, 192), front.pixel(-64, -64), button=3)
    ed.wait(lambda r: len(r["toolLog"]) >= tools_seen + 2 and r["tool"] == "Brush Selector",
            what="the full band to end")
    # The band holds the column alone; a drag from inside its box moves it.
    box = column["box"]
    mins, maxs = (box[front.u], box[front.v]), (box[3 + front.u], box[3 + front.v])
    press = front.pixel(-128, 46)
    release = front.pixel(0, 110)
    pu, pv = front.at(press)
    eu, ev = front.at(release)
    def offset(lo, hi, at):
        return -(int(hi - lo) & (g - 1)) if hi - at <= at - lo else 0
    nu = snap(int(mins[0] + eu - pu), g) + offset(mins[0], maxs[0], pu)
    nv = snap(int(mins[1] + ev - pv), g) + offset(mins[1], maxs[1], pv)
    move = place(front, nu - int(mins[0]), nv - int(mins[1]), 0)
    ed.drag(press, release)
    s.wait_modified()
    column.update(translated(column, move))
    steps += 1
    s.check(layer, "stage 3, the column moved")

    # ---- 4. the handles (top view) --------------------------------------------------------------
    ed.click(*top.pixel(96, 96))  # picks the cuboid: the scale handles
    l, t, r_, bt = top.rect(cuboid["box"])
    right_middle = (top.r["x"] + top.cell((r_ + 8) >> 3),
                    top.r["y"] + top.cell((((t + bt + 1) >> 1) + 4) >> 3))
    ed.drag(right_middle, top.pixel(-100, 96))
    x0 = cuboid["box"][0]
    cuboid["box"] = (x0,) + cuboid["box"][1:3] + (x0 + top.grid,) + cuboid["box"][4:]
    s.wait_status("XY", "Scaling: (-%d.0x-%d.0), (0.50x1.00)" % (top.grid, 64))
    steps += 1
    s.check(layer, "stage 4, scaled to one grid step")

    ed.click(*top.pixel(96, 96))  # inside, no pick: the rotate handles
    l, t, r_, bt = top.rect(cuboid["box"])
    corner = (top.r["x"] + top.cell((r_ + 8) >> 3), top.r["y"] + top.cell(t >> 3))
    box = cuboid["box"]
    pivot = (box[0], box[4])  # the other side on x, the same side on y
    cu, cv = top.at(corner)
    du, dv = cu - pivot[0], cv - pivot[1]
    ed.drag(corner, top.pixel(pivot[0] + dv, pivot[1] - du))  # a quarter turn clockwise
    s.wait_status("XY", "Rotating: 90")
    w, h = box[3] - box[0], box[4] - box[1]
    cuboid["box"] = (pivot[0] - h, pivot[1] - w, box[2], pivot[0], pivot[1], box[5])
    steps += 1
    s.check(layer, "stage 4, turned a quarter")

    box = cuboid["box"]
    inside = top.pixel((box[0] + box[3]) // 2, (box[1] + box[4]) // 2)
    ed.click(*inside)  # the skew and bevel handles
    l, t, r_, bt = top.rect(box)
    top_middle = (top.r["x"] + top.cell((((l + r_ + 1) >> 1) + 4) >> 3),
                  top.r["y"] + top.cell(t >> 3))
    pu, pv = top.at(top_middle)
    ed.drag(top_middle, top.pixel(pu + top.grid, pv))
    s.wait_status("XY", "Skewing: %d" % top.grid)
    cuboid["box"] = box[:3] + (box[3] + top.grid,) + box[4:]
    steps += 1
    s.check(layer, "stage 4, skewed")

    box = cuboid["box"]
    l, t, r_, bt = top.rect(box)
    bottom_left = (top.r["x"] + top.cell(l >> 3), top.r["y"] + top.cell((bt + 8) >> 3))
    ed.drag(bottom_left, top.pixel(box[0] + top.grid, box[1]))
    # The bottom edge (0..64 after the skew) tapers onto 64..96 of the box's 64..128.
    s.wait_status("XY", "Bevelling: %d" % (top.screen_u(box[0] + top.grid) - top.screen_u(box[0])))
    cuboid["box"] = (box[0] + top.grid,) + box[1:]
    steps += 1
    s.check(layer, "stage 4, bevelled")

    # ---- 5. clipboard, context menu, Insert -------------------------------------------------------
    ed.press("ctrl+c")
    origin_before = ed.view("XY")["originU"]
    ed.press("Right")
    ed.wait(lambda r: next(v for v in r["views"] if v["axes"] == "XY")["originU"] != origin_before,
            what="the top view to scroll")
    top = s.view("XY")
    report = ed.report()
    dc = gui.depth_centre(top, report)
    box = cuboid["box"]
    centre = place(top, top.centre_u(), top.centre_v(), dc)
    paste_offset = [int(centre[i] - (box[i] + box[3 + i]) / 2) for i in range(3)]
    ed.press("ctrl+v")
    ed.press("ctrl+v")
    pasted = [translated(cuboid, paste_offset) for _ in range(2)]
    layer += pasted
    steps += 2
    s.check(layer, "stage 5, pasted twice")

    pbox = pasted[1]["box"]
    ed.click(*top.pixel((pbox[0] + pbox[3]) // 2, (pbox[1] + pbox[4]) // 2), button=3)
    ed.choose(51794)  # Flip Y: the box stays where it is
    s.wait_modified()
    steps += 1
    s.check(layer, "stage 5, flipped")

    at = top.pixel(-320, -320)
    ed.move(*at)
    ed.press("Insert")
    s.wait_modified()
    iu, iv = top.at(at)
    g2 = depth_grid(top, ed.report())
    cube = brush(box_of(place(top, iu - g2, iv - g2, dc - g2), place(top, iu + g2, iv + g2, dc + g2)))
    layer.append(cube)
    steps += 1
    s.check(layer, "stage 5, Insert")

    ed.press("ctrl+e")
    s.wait_tool("Entity Selector")
    at = top.pixel(320, 320)
    ed.move(*at)
    ed.press("Insert")
    s.wait_modified()
    lu, lv = top.at(at)
    box_min = light_box_min()
    origin = place(top, snap(lu + box_min[top.u], top.grid) - box_min[top.u],
                   snap(lv + box_min[top.v], top.grid) - box_min[top.v], dc)
    layer.append(point("light", tuple(origin)))
    steps += 1
    s.check(layer, "stage 5, Insert of the default entity")

    # ---- 6. the menus -----------------------------------------------------------------------------
    ed.press("ctrl+b")
    s.wait_tool("Brush Selector")
    ed.click(*top.pixel(iu, iv))  # the inserted cube, over the floor
    ed.menu("&Operate", 51984)
    s.wait_modified()
    floor.update(group("", [brush(p) for p in cut(floor["box"], cube["box"])]))
    steps += 1
    s.check(layer, "stage 6, CSG Subtraction")

    ed.menu("&Operate", 51725)
    hollowing = s.dialog("Hollowing")
    s.type_into(s.control(hollowing, 101), "16")
    ed.click_control(s.control(hollowing, 1))
    ed.window_gone("Hollowing")
    s.wait_modified()
    c = cube["box"]
    inner = tuple(v + 16 for v in c[:3]) + tuple(v - 16 for v in c[3:])
    cube.update(group("", [brush(p) for p in cut(c, inner)]))
    steps += 1
    s.check(layer, "stage 6, Hollow 16")

    ed.menu("&Operate", 51698)
    scaling = s.dialog("Scale")
    s.type_into(s.control(scaling, 104), "2")
    ed.click_control(s.control(scaling, 150))
    ed.click_control(s.control(scaling, 1))
    ed.window_gone("Scale")
    s.wait_modified()
    anchor = c[0]
    for child in cube["children"]:
        child["box"] = scaled_x(child["box"], anchor, 2)
    steps += 1
    s.check(layer, "stage 6, Scale X 2 about the minimum")

    ed.menu("&Edit", 51759)
    duplicating = s.dialog("Duplicate")
    s.type_into(s.control(duplicating, 115), "3")
    ed.click_control(s.control(duplicating, 116))
    ed.click_control(s.control(duplicating, 1))
    ed.window_gone("Duplicate")
    s.wait_modified()
    copies = [translated(cube, (16 * k, 16 * k, 16 * k)) for k in (1, 2, 3)]
    layer += copies
    steps += 1
    s.check(layer, "stage 6, Multi Dupe 3 following the translation")

    ed.menu("&Operate", 202)
    s.wait_modified()
    layer[-1] = group("groupFather", [copies[2]])
    steps += 1
    s.check(layer, "stage 6, Group")

    ed.menu("&Operate", 203)
    s.wait_modified()
    layer[-1] = copies[2]
    steps += 1
    s.check(layer, "stage 6, Ungroup")

    # ---- 7. undo everything ------------------------------------------------------------------------
    for _ in range(steps):
        ed.press("ctrl+z")
    edit = ed.open_menu("&Edit")
    undo = next(i for i in edit["items"] if i["id"] == 51697)
    if undo["enabled"]:
        ed.press("Escape")
        ed.wait(lambda r: not r["menus"], what="the Edit menu to close")
        edit = ed.open_menu("&Edit")
        undo = next(i for i in edit["items"] if i["id"] == 51697)
    gui.check(not undo["enabled"], "Undo is not greyed after %d steps" % steps)
    ed.press("Escape")
    ed.wait(lambda r: not r["menus"], what="the Edit menu to close")
    s.save()
    with open(map_path, "rb") as f:
        gui.check(f.read() == fixture, "undoing every step did not give the fixture back")
    ed.press("ctrl+shift+z")
    s.wait_modified()
    s.check([brush((-512, -512, -16, 512, 512, 0)), light, start, brush(first_box)],
            "stage 7, the first step redone")

    # Only the dialogs of the commands opened.
    windows = [w for w in ed.report()["windowLog"] if w not in ("", "Cindral")]
    gui.check(windows == ["Hollowing", "Scale", "Duplicate"],
              "windows other than the commands' dialogs: %s" % windows)
    ed.press("ctrl+s")
    gui.check(ed.quit() == 0, "the editor did not end with status 0")
print("ok")
