#!/usr/bin/env python3
"""Find, Map errors, Set QC, Files List, Purge and the Key List on a map made for them, as a
mapper uses them: Find by class with and without case, and with no test at all; the Map errors
list against cindral-tool check (Normal and Strict) and Goto on a brush with a texture no archive
holds; Set QC with a real .qc file, saved; a second map sharing an archive, closed, then Purge."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import cindralgui as gui  # noqa: E402

gui.run_in_xvfb()
args = gui.test_arguments()
HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS_QC = os.path.join(HERE, "..", "..", "..", "shared", "corpus", "qc", "misc.qc")
EMPTY_WAD = b"WAD2\0\0\0\0\x0c\0\0\0"

CUBE = """( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) T 0 0 0 1 1
( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) T 0 0 0 1 1
( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) T 0 0 0 1 1
( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) T 0 0 0 1 1
( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) T 0 0 0 1 1
( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) T 0 0 0 1 1
""".replace("T", "brick1")
# Maps are judged by the planes their faces are written with, so a file holds no brush out of
# shape: the fault the list shows here is a texture no archive holds; the tolerance of "Strict"
# is tested without windows.


def box(x0, y0, z0, x1, y1, z1, texture):
    return "".join("( %d %d %d ) ( %d %d %d ) ( %d %d %d ) %s 0 0 0 1 1\n" % (p + (texture,)) for p in [
        (x0, y0, z0, x0, y0 + 1, z0, x0, y0, z0 + 1), (x1, y0, z0, x1, y0, z0 + 1, x1, y0 + 1, z0),
        (x0, y0, z0, x0, y0, z0 + 1, x0 + 1, y0, z0), (x0, y1, z0, x0 + 1, y1, z0, x0, y1, z0 + 1),
        (x0, y0, z0, x0 + 1, y0, z0, x0, y0 + 1, z0), (x0, y0, z1, x0, y0 + 1, z1, x0 + 1, y0, z1)])


def brush(name, faces):
    return '{\n"classname" "brush"\n"XMPentityname" "%s"\n%s}\n' % (name, faces)


def point(cls, name, origin):
    return '{\n"classname" "%s"\n"XMPentityname" "%s"\n"origin" "%s"\n}\n' % (cls, name, origin)


def map_text(wads, inside):
    return ('{\n"classname" "worldspawn"\n"wad" "%s"\n{\n"classname" "layer"\n'
            '"XMPentityname" "walls"\n"XMPstate" "0"\n%s}\n}\n' % (wads, inside))


def tool_check(tool, path, *extra):
    run = subprocess.run([tool, "check", path] + list(extra), capture_output=True, text=True)
    return run.stdout.splitlines()


def rows(control):
    return [row["text"] for row in control["items"]]


def selection(ed):
    return sorted(e["name"] for e in ed.report()["documents"][0]["selection"])


def run_find(ed, name, value, case=None):
    """Edit/Find Entity with the two texts typed (None leaves a field as it is) and OK."""
    ed.menu("&Edit", "&Find Entity...")
    ed.window(title="Find entity")
    if name is not None:
        ed.set_text(ed.control("Find entity", 101), name)
        ed.control("Find entity", 103, condition=lambda c: c["checked"] == bool(name))
    if value is not None:
        ed.set_text(ed.control("Find entity", 102), value)
        ed.control("Find entity", 104, condition=lambda c: c["checked"] == bool(value))
    if case is not None and ed.control("Find entity", 150)["checked"] != case:
        box = ed.control("Find entity", 150)
        ed.click(box["x"] + 8, box["y"] + box["height"] // 2)  # on the box, not beside its text
        ed.control("Find entity", 150, condition=lambda c: c["checked"] == case)
    ed.click_control(ed.control("Find entity", "OK"))
    ed.window_gone("Find entity")


def open_file(ed, menu_path, title, path):
    """A file chosen in the editor's file dialog by typing its path."""
    ed.menu(*menu_path)
    ed.window(title=title)
    ed.type(path)
    ed.press("Return")
    ed.window_gone(title)


def files_list(ed):
    ed.menu("&Tools", "&Open files...")
    wads = rows(ed.control("Files List", 101))
    qcs = rows(ed.control("Files List", 102))
    return wads, qcs


work = tempfile.mkdtemp(prefix="cindral-dialogs-")
shared = os.path.join(work, "shared.wad")
other = os.path.join(work, "other.wad")
for path in (shared, other):
    with open(path, "wb") as f:
        f.write(EMPTY_WAD)
first = os.path.join(work, "errors.xmp")
with open(first, "w") as f:
    f.write(map_text("quake.wad;" + shared,
                     brush("cut", CUBE) + brush("crate", box(256, 0, 0, 320, 64, 64,
                                                                   "nosuchtexture")) +
                     brush("tilt", CUBE) + point("light", "lamp1", "32 32 128") +
                     point("light", "lamp2", "300 32 128") +
                     point("light_fluoro", "tube", "-64 0 32")))
second = os.path.join(work, "second.xmp")
with open(second, "w") as f:
    f.write(map_text("quake.wad;%s;%s" % (shared, other), point("light", "lamp3", "0 0 0")))

with gui.Editor(args.cindral, args.tool, args=[first]) as ed:
    ed.view("XY")

    # Find: "classname" = "LIGHT" finds the lights ignoring case, none with it; with neither
    # test, every entity that has a key, but not the map or its layer.
    run_find(ed, "classname", "LIGHT", case=False)
    ed.wait(lambda r: selection(ed) == ["lamp1", "lamp2"], what="the lights to be selected")
    run_find(ed, "classname", "LIGHT", case=True)
    ed.wait(lambda r: selection(ed) == [], what="Find with case to select nothing")
    ed.menu("&Edit", "&Find Entity...")
    ed.screenshot(os.path.join(args.out, "find.png"), ed.window(title="Find entity"))
    ed.set_text(ed.control("Find entity", 101), "")
    ed.control("Find entity", 103, condition=lambda c: not c["checked"])
    ed.control("Find entity", 104, condition=lambda c: not c["checked"])
    ed.click_control(ed.control("Find entity", "OK"))
    ed.window_gone("Find entity")
    ed.wait(lambda r: selection(ed) == sorted(["cut", "crate", "tilt", "lamp1", "lamp2", "tube"]),
            what="every entity to be selected")

    # Map errors: the lines cindral-tool check prints, Normal and Strict.
    ed.click_control(ed.toolbar_button("Check map"))
    errors = ed.control("Map errors", 101, kind="QListWidget")
    normal = tool_check(args.tool, first)
    gui.check(rows(errors) == normal, "the list %s is not the check's %s" % (rows(errors), normal))
    gui.check("Unknown texture, brush named: crate, face 0" in normal, "the fixture is not faulty")
    ed.screenshot(os.path.join(args.out, "map-errors.png"), ed.window(title="Map errors"))
    ed.click_control(ed.control("Map errors", 103))
    ed.press("Down", "Return")
    ed.control("Map errors", 103, condition=lambda c: c["text"] == "Strict")
    strict = tool_check(args.tool, first, "--strict")
    gui.check(set(normal) <= set(strict), "Strict lost lines: %s" % strict)
    ed.control("Map errors", 101, kind="QListWidget", condition=lambda c: rows(c) == strict)

    # Goto the crate: it alone is selected and every 2D view centres on its box.
    row = strict.index("Unknown texture, brush named: crate, face 0")
    errors = ed.control("Map errors", 101, kind="QListWidget")
    ed.click_control(errors["items"][row])
    ed.control("Map errors", 101, kind="QListWidget",
               condition=lambda c: c["items"][row]["selected"])
    ed.click_control(ed.control("Map errors", "Goto"))
    ed.wait(lambda r: selection(ed) == ["crate"], what="Goto to select the crate")
    centre = {"X": 288, "Y": 32, "Z": 32}

    def centred(report):
        views = [v for v in report["views"] if v["file"] == first]
        return len(views) == 3 and all(
            abs(v["originU"] + v["width"] / 2 * v["scaleU"] - centre[v["axes"][0]])
            <= 2 * abs(v["scaleU"]) + 1 and
            abs(v["originV"] + v["height"] / 2 * v["scaleV"] - centre[v["axes"][1]])
            <= 2 * abs(v["scaleV"]) + 1 for v in views)
    ed.wait(centred, what="every view of the map to centre on the crate")
    ed.click_control(ed.control("Map errors", "Close"))
    ed.window_gone("Map errors")

    # Set QC with a real .qc file; the saved map names it.
    if os.path.exists(CORPUS_QC):
        qc = os.path.abspath(CORPUS_QC)
        open_file(ed, ("&Tools", "Set &QC..."), "Set QC", qc)
        # The reader tells of the comments that are no class definitions, box by box.
        while not ed.wait(lambda r: r if r["documents"][0]["modified"] or any(
                w["kind"] == "QMessageBox" for w in r["windows"]) else None,
                what="Set QC to modify the map")["documents"][0]["modified"]:
            ed.answer("OK", caption="Parsing Error")
        ed.menu("&File", "&Save")
        ed.wait(lambda r: not r["documents"][0]["modified"], what="the map to be saved")
        with open(first) as f:
            saved = f.read()
        gui.check('"XMPqc" "%s"' % qc in saved, "the saved map does not name the .qc")

    # A second map sharing an archive: Files List shows both lists; closed, then Purge keeps
    # what the first map still names.
    open_file(ed, ("&File", "&Open..."), "Open", second)
    ed.wait(lambda r: len(r["documents"]) == 2, what="the second map to open")
    wads, qcs = files_list(ed)
    ed.screenshot(os.path.join(args.out, "files-list.png"), ed.window(title="Files List"))
    gui.check(wads == ["quake.wad", shared, other], "the archives listed are %s" % wads)
    gui.check(qcs and qcs[0] == "ents.qc", "the class lists listed are %s" % qcs)
    ed.click_control(ed.control("Files List", "OK"))
    ed.window_gone("Files List")
    ed.menu("&File", "&Close")
    ed.answer("&Yes", caption="Close Map?")
    ed.wait(lambda r: len(r["documents"]) == 1, what="the second map to close")
    ed.menu("&Tools", "P&urge redundant files")
    wads, _ = files_list(ed)
    gui.check(wads == ["quake.wad", shared], "after Purge the archives are %s" % wads)
    ed.click_control(ed.control("Files List", "OK"))
    ed.window_gone("Files List")

    # The Key List shows the shipped text.
    ed.menu("&Window", "&Keylist")
    key_list = ed.wait(lambda r: next((c for c in r["children"] if c["title"] == "Key List"),
                                      None), what="the Key List")
    with open(os.path.join(HERE, "..", "..", "assets", "keylist.txt")) as f:
        gui.check(key_list["text"] == f.read(), "the Key List does not show keylist.txt")
    ed.screenshot(os.path.join(args.out, "key-list.png"), key_list)
    gui.check(ed.quit() == 0, "the editor did not end with status 0")
print("ok")
