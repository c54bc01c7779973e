#!/usr/bin/env python3
"""Organising a small map as a mapper would, on a copy of tests/gui/fixtures/organise.xmp (one
layer holding a light, a group "pair" of two brushes and a lone brush): a new layer made hidden
in the layer window; the lone brush dragged into the group in the entity tree, and the group
refused a drop on its own child; the light's properties changed and undone; the light hidden and
shown again; a group file with two layers inserted and offered again by the group popup; the lone
brush shown alone as the leading group and back; another map embedded. After each stage the map
is saved, its file read back and `cindral-tool check` run on it."""

import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import cindralgui as gui  # noqa: E402

gui.run_in_xvfb()
args = gui.test_arguments()
HERE = os.path.dirname(os.path.abspath(__file__))


# ---- the saved file ------------------------------------------------------------------------

def parse(text):
    """The blocks of an .xmp file as a tree: {keys: {name: value}, faces: n, children: [...]}."""
    root = {"keys": {}, "faces": 0, "children": []}
    stack = [root]
    for line in text.splitlines():
        line = line.strip()
        if line == "{":
            block = {"keys": {}, "faces": 0, "children": []}
            stack[-1]["children"].append(block)
            stack.append(block)
        elif line == "}":
            stack.pop()
        elif line.startswith('"'):
            m = re.match(r'"([^"]*)" "([^"]*)"', line)
            stack[-1]["keys"][m.group(1)] = m.group(2)
        elif line.startswith("("):
            stack[-1]["faces"] += 1
            stack[-1].setdefault("points", []).append(line)
    return root["children"][0]


def named(block, name):
    """The first block in tree order whose "XMPentityname" is `name`."""
    if block["keys"].get("XMPentityname") == name:
        return block
    for child in block["children"]:
        found = named(child, name)
        if found:
            return found
    return None


def with_class(block, cls):
    out = [block] if block["keys"].get("classname") == cls else []
    for child in block["children"]:
        out += with_class(child, cls)
    return out


def holds_point(block, point):
    return any(point in p for p in block.get("points", [])) or any(
        holds_point(c, point) for c in block["children"])


class Run:
    def __init__(self, ed, path):
        self.ed = ed
        self.path = path

    def save(self, stage):
        """Ctrl+S, then the file as saved, checked by cindral-tool."""
        self.ed.press("ctrl+s")
        self.ed.wait(lambda r: r["documents"] and not r["documents"][0]["modified"],
                     what="the map to be saved (%s)" % stage)
        with open(self.path, "rb") as f:
            data = f.read()
        check = subprocess.run([args.tool, "check", self.path], capture_output=True, text=True)
        gui.check(check.returncode == 0, "cindral-tool check after %s:\n%s" % (stage, check.stdout))
        return data

    def child(self, kind):
        return self.ed.wait(lambda r: next((c for c in r["children"] if c["kind"] == kind), None),
                            what="a %s window" % kind)

    def lines(self, kind, report=None):
        """The rows of the lists of a tool window (its layer rows, its tree items)."""
        report = report or self.ed.report()
        for c in report["children"]:
            if c["kind"] == kind:
                return [i for x in c["controls"] for i in x.get("items", [])]
        return []

    def line(self, kind, start):
        return self.ed.wait(lambda r: next((l for l in self.lines(kind, r)
                                            if l["text"].startswith(start)), None),
                            what="the line %r of the %s" % (start, kind))

    def control(self, kind, ident):
        def find(r):
            for c in r["children"]:
                if c["kind"] == kind:
                    return next((x for x in c["controls"] if x["id"] == ident), None)
            return None
        return self.ed.wait(find, what="control %d of the %s" % (ident, kind))

    def tree_menu(self, start, item):
        """Menu 1009 on a tree line, and one of its items."""
        self.ed.click_control(self.line("entityTreeWindow", start), button=3)
        self.ed.wait(lambda r: r["menus"], what="menu 1009")
        self.ed.choose(item)

    def file_dialog(self, title, path):
        """Types a file name into the open or save dialog titled `title`."""
        self.ed.window(title=title)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                "^%s$" % title], capture_output=True, text=True, timeout=30)
        self.ed._xdotool("windowfocus", "--sync", found.stdout.split()[0])
        self.ed.type(path)
        self.ed.press("Return")
        self.ed.window_gone(title)
        self.ed.focus_frame()


work = os.path.join(args.out, "organise")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
path = os.path.join(work, "organise.xmp")
shutil.copy(os.path.join(HERE, "fixtures", "organise.xmp"), path)

with gui.Editor(args.cindral, args.tool, args=[path]) as ed:
    run = Run(ed, path)

    # ---- layers: Ctrl+L, Insert, the new row made invisible ----------------------------------
    ed.press("ctrl+l")
    run.child("layerWindow")
    ed.click_control(run.line("layerWindow", "layer1"))
    ed.press("Insert")
    ed.wait(lambda r: len(run.lines("layerWindow", r)) == 2, what="the new layer's row")
    ed.click_control(run.control("layerWindow", 1001))  # "Visible" of row 1
    ed.wait(lambda r: not run.control("layerWindow", 1001)["checked"], what="Visible unticked")
    ed.screenshot(os.path.join(args.out, "organise-layers.png"), run.child("layerWindow"))
    saved = parse(run.save("the new layer").decode("latin-1"))
    new_layer = saved["children"][1]["keys"]
    gui.check(new_layer.get("classname") == "layer", "no second layer: %s" % new_layer)
    gui.check(new_layer.get("XMPstate") == "1", "the new layer is not hidden: %s" % new_layer)
    gui.check((new_layer["XMPcolourr"], new_layer["XMPcolourg"], new_layer["XMPcolourb"])
              == ("0", "0", "1"), "the new layer is not blue: %s" % new_layer)

    # ---- the entity tree: Update, the lone brush dragged into the group -----------------------
    ed.press("ctrl+r")
    run.child("entityTreeWindow")
    ed.click_control(run.control("entityTreeWindow", 100))
    ed.click_control(run.line("entityTreeWindow", "layer: Named: layer1"))
    ed.press("Right")
    lone = run.line("entityTreeWindow", "brush: Named: Unnamed numfaces: 6")
    pair = run.line("entityTreeWindow", "brush: Named: pair")
    ed.drag(gui.centre(lone), gui.centre(pair))
    ed.wait(lambda r: len(run.lines("entityTreeWindow", r)) >= 4, what="the tree after the drop")
    before_refused = run.save("the drag")
    group = named(parse(before_refused.decode("latin-1")), "pair")
    gui.check(group and len(group["children"]) == 3 and holds_point(group, "( 192 -32 0 )"),
              "the lone brush is not in the group")

    # A drop of the group on its own child changes nothing.
    ed.click_control(run.line("entityTreeWindow", "brush: Named: pair"))
    ed.press("Right")
    pair = run.line("entityTreeWindow", "brush: Named: pair")
    child = ed.wait(lambda r: next((l for l in run.lines("entityTreeWindow", r)
                                    if l.get("depth", 0) == pair.get("depth", 0) + 1
                                    and l["y"] > pair["y"]), None), what="a child of the group")
    # Pressed beside the click that chose it: on the same spot the press would make a double
    # click, which folds the group up again.
    x, y = gui.centre(pair)
    ed.drag((x + 40, y), gui.centre(child))
    ed.wait(lambda r: not r["documents"][0]["modified"], what="nothing to change")
    ed.screenshot(os.path.join(args.out, "organise-tree.png"), run.child("entityTreeWindow"))

    # ---- properties: Select on the light, Alt+Enter, "DM" unticked, OK; Ctrl+Z ----------------
    before_properties = run.save("before the properties")
    run.tree_menu("light: Named: Unnamed", "&Select")
    ed.press("alt+Return")
    dialog = ed.window(title="Entity Properties")
    dm = next(c for c in dialog["controls"] if c["id"] == 116)
    gui.check(dm["checked"], "DM is not ticked for a light without spawnflags")
    ed.click_control(dm)
    ed.wait(lambda r: not next(c for c in ed.window(title="Entity Properties")["controls"]
                               if c["id"] == 116)["checked"], what="DM unticked")
    ed.click_control(next(c for c in dialog["controls"] if c["id"] == 1))
    ed.window_gone("Entity Properties")
    ed.focus_frame()
    light = with_class(parse(run.save("the properties").decode("latin-1")), "light")[0]
    gui.check(light["keys"].get("spawnflags") == "2048", "spawnflags: %s" % light["keys"])
    ed.press("ctrl+z")
    ed.wait(lambda r: r["documents"][0]["modified"], what="the undo")
    gui.check(run.save("the undo") == before_properties,
              "the undone properties do not give the earlier file back")

    # ---- hide selection (J) and show temp. hidden ----------------------------------------------
    run.tree_menu("light: Named: Unnamed", "&Select")
    ed.press("j")
    hidden = with_class(parse(run.save("hiding").decode("latin-1")), "hidden")
    gui.check(len(hidden) == 1 and hidden[0]["keys"].get("XMPoldclassname") == "light",
              "the light is not hidden: %s" % hidden)
    ed.menu("&Operate", "&Show temp. hidden")
    shown = parse(run.save("showing").decode("latin-1"))
    gui.check(not with_class(shown, "hidden") and len(with_class(shown, "light")) == 1,
              "the light did not come back")

    # ---- a group file with layers a and b ------------------------------------------------------
    group_file = os.path.join(work, "prefab.xmp")
    with open(group_file, "w") as f:
        f.write('{\n"classname" "worldspawn"\n{\n"classname" "layer"\n"XMPentityname" "a"\n'
                '{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) brick1 0 0 0 1 1\n'
                '( 8 0 0 ) ( 8 0 1 ) ( 8 1 0 ) brick1 0 0 0 1 1\n'
                '( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) brick1 0 0 0 1 1\n'
                '( 0 8 0 ) ( 1 8 0 ) ( 0 8 1 ) brick1 0 0 0 1 1\n'
                '( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) brick1 0 0 0 1 1\n'
                '( 0 0 8 ) ( 0 1 8 ) ( 1 0 8 ) brick1 0 0 0 1 1\n}\n}\n'
                '{\n"classname" "layer"\n"XMPentityname" "b"\n}\n}\n')
    ed.press("ctrl+i")
    run.file_dialog("Insert Group", group_file)
    run.line("layerWindow", "a (%s)" % group_file)
    run.line("layerWindow", "b (%s)" % group_file)
    layers = [c["keys"].get("XMPentityname") for c in parse(run.save("the group").decode(
        "latin-1"))["children"]]
    gui.check(layers[-2:] == ["a (%s)" % group_file, "b (%s)" % group_file],
              "the group's layers: %s" % layers)
    ed.click_control(ed.toolbar_button("Insert group"))
    popup = ed.wait(lambda r: r["menus"], what="the group popup")
    item = next((i for i in popup[0]["items"] if i["id"] == 10000), None)
    gui.check(item and item["text"] == group_file, "the popup's first item: %s" % popup)
    ed.press("Escape")
    ed.wait(lambda r: not r["menus"], what="the popup to close")

    # ---- Set as Leading on the lone brush: only it is drawn; Back to map ----------------------
    top = ed.view("XY")
    shots = os.path.join(args.out, "organise-leading-%s.png")
    before = gui.Image(ed.shot_view(top, shots % "before"))
    # The group is expanded: its first brush is the first plain brush the tree lists.
    run.tree_menu("brush: Named: Unnamed numfaces: 6", "&Select")
    ed.menu("&Operate", "Set as &Leading")
    ed.wait(lambda r: any(c["id"] == 406 for c in r["tray"]), what="Back to map")
    leading = gui.Image(ed.shot_view(ed.view("XY"), shots % "on"))
    changed = gui.changed_pixels(before, leading)

    def inside(u0, v0, u1, v1):
        (x0, y0), (x1, y1) = ed.view_point(top, u0, v0), ed.view_point(top, u1, v1)
        x0, x1 = sorted((x0 - top["x"], x1 - top["x"]))
        y0, y1 = sorted((y0 - top["y"], y1 - top["y"]))
        return [p for p in changed if x0 - 2 <= p[0] <= x1 + 2 and y0 - 2 <= p[1] <= y1 + 2]
    kept = [p for p in inside(-256, -64, -128, 0)
            if p not in inside(-256, 0, -128, 64)]  # its shared edge with its neighbour
    gui.check(not kept, "pixels of the leading brush changed: %s" % kept[:5])
    gui.check(inside(192, -32, 256, 32), "the brush moved into the group is still drawn")
    gui.check(inside(88, 152, 104, 168), "the light is still drawn")
    ed.click_control(next(c for c in ed.report()["tray"] if c["id"] == 406))
    ed.wait(lambda r: any(c["id"] == 405 for c in r["tray"]), what="the template list back")
    wrapper = named(parse(run.save("back to map").decode("latin-1")), "Leading group")
    gui.check(wrapper and len(wrapper["children"]) == 1, "no Leading group wrapper was saved")

    # ---- embed ---------------------------------------------------------------------------------
    room = os.path.join(work, "room.map")
    with open(room, "w") as f:
        f.write('{\n"classname" "worldspawn"\n{\n'
                '( -64 0 0 ) ( -64 1 0 ) ( -64 0 1 ) brick1 0 0 0 1 1\n'
                '( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) brick1 0 0 0 1 1\n'
                '( 0 -32 0 ) ( 0 -32 1 ) ( 1 -32 0 ) brick1 0 0 0 1 1\n'
                '( 0 32 0 ) ( 1 32 0 ) ( 0 32 1 ) brick1 0 0 0 1 1\n'
                '( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) brick1 0 0 0 1 1\n'
                '( 0 0 96 ) ( 0 1 96 ) ( 1 0 96 ) brick1 0 0 0 1 1\n}\n}\n')
    ed.menu("&Tools", "E&mbed...")
    run.file_dialog("Embed", room)
    embeds = with_class(parse(run.save("the embed").decode("latin-1")), "embed")
    gui.check(len(embeds) == 1, "no embed entity")
    keys = embeds[0]["keys"]
    gui.check([keys.get(k) for k in ("XMPminx", "XMPminy", "XMPminz", "XMPmaxx", "XMPmaxy",
                                     "XMPmaxz")] == ["-64", "-32", "0", "64", "32", "96"],
              "the embed's bounds: %s" % keys)

    gui.check(ed.quit() == 0, "the editor did not end with status 0")
print("ok")
