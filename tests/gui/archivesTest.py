#!/usr/bin/env python3
"""The side tools of the Tools menu as a mapper uses them, on a one-brush map saved in a temporary
folder: the Pak tool (New, "->", Create Directory, into a folder, "<-" into another disk folder,
checked with cindral-tool pak), map information with a level header the test writes ("More>>>",
the face count, the exits), the density maps probed on a screenshot (one red cell among 63 blue),
and the memory dialog's lines."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import cindralgui as gui  # noqa: E402

gui.run_in_xvfb()
args = gui.test_arguments()

work = tempfile.mkdtemp(prefix="cindral-gui-archives-")
os.makedirs(os.path.join(work, "other"))
map_path = os.path.join(work, "one.map")
# One brush in the lowest cell of a box stretched to 1008 units by a far light; a level exit.
faces = [((0, 0, 0), (0, 1, 0), (0, 0, 1)), ((64, 0, 0), (64, 0, 1), (64, 1, 0)),
         ((0, 0, 0), (0, 0, 1), (1, 0, 0)), ((0, 64, 0), (1, 64, 0), (0, 64, 1)),
         ((0, 0, 0), (1, 0, 0), (0, 1, 0)), ((0, 0, 64), (0, 1, 64), (1, 0, 64))]
brush = "".join("( %d %d %d ) ( %d %d %d ) ( %d %d %d ) FLOOR01_5 0 0 0 1 1\n"
                % (a + b + c) for a, b, c in faces)
with open(map_path, "w") as f:
    f.write('{\n"classname" "worldspawn"\n"wad" "quake.wad"\n"message" "One brush"\n{\n%s}\n}\n'
            '{\n"classname" "light"\n"origin" "1000 1000 1000"\n}\n'
            '{\n"classname" "trigger_changelevel"\n"map" "e1m2"\n"origin" "32 32 32"\n}\n' % brush)
# The level header: version 29 and 15 lumps, the faces lump 1000 bytes long.
lumps = [(124, 1000 if i == 7 else 0) for i in range(15)]
with open(os.path.join(work, "one-compile.bsp"), "wb") as f:
    f.write(struct.pack("<i", 29) + b"".join(struct.pack("<ii", *l) for l in lumps) + bytes(1000))
with open(os.path.join(work, "a.txt"), "wb") as f:
    f.write(bytes(range(100)))


def control(window, key):
    for c in window["controls"]:
        if (isinstance(key, int) and c["id"] == key) or c.get("name") == key:
            return c
    raise gui.GuiError("no control %r in %r" % (key, window["title"]))


def rows(window, key):
    return [i["text"] for i in control(window, key)["items"]]


def row(ed, title, key, text):
    """The row `text` of list `key` in the window `title`, waited for."""
    def find(report):
        for w in report["windows"]:
            if w["title"] == title:
                return next((i for i in control(w, key)["items"] if i["text"] == text), None)
        return None
    return ed.wait(find, what="%r in list %s" % (text, key))


with gui.Editor(args.cindral, args.tool, args=[map_path], workdir=work) as ed:
    # Pak / New: a 12-byte archive, opened in the Pak tool.
    pak = os.path.join(work, "new.pak")
    ed.open_menu("&Tools")
    ed.choose("&Pak")
    ed.choose("&New...")
    ed.window("New pak file")
    ed.type(pak)
    ed.press("Return")
    tool = ed.window("Pak tool")
    gui.check(os.path.getsize(pak) == 12, "the new archive is %d bytes" % os.path.getsize(pak))

    # "->" with the 100-byte disk file.
    ed.click_control(row(ed, "Pak tool", 102, "a.txt"))
    ed.click_control(control(tool, 107))
    row(ed, "Pak tool", 104, "a.txt")
    listing = subprocess.run([args.tool, "pak", "list", pak, "--all"], capture_output=True,
                             text=True, check=True).stdout
    gui.check("12 100 a.txt" in listing, "cindral-tool pak list says %r" % listing)
    gui.check(os.path.getsize(pak) == 176, "the archive is %d bytes" % os.path.getsize(pak))

    # Create Directory "maps": listed among the archive's folders, entered by a double click.
    ed.click_control(control(tool, 105))
    create = ed.window("Create Directory")
    gui.check(control(create, 101)["text"] == "maps", "the name is not preset to maps")
    ed.click_control(control(create, 1))
    ed.window_gone("Create Directory")
    ed.click_control(row(ed, "Pak tool", 161, "maps"), )
    maps_row = row(ed, "Pak tool", 161, "maps")
    ed.click(*gui.centre(maps_row), count=2)
    row(ed, "Pak tool", 104, "dummy")
    ed.click(*gui.centre(row(ed, "Pak tool", 161, "..")), count=2)

    # "<-" into another disk folder gives the same bytes.
    ed.click(*gui.centre(row(ed, "Pak tool", 160, "other")), count=2)
    ed.wait(lambda r: rows(next(w for w in r["windows"] if w["title"] == "Pak tool"), 102) == [],
            what="the empty disk folder")
    ed.click_control(row(ed, "Pak tool", 104, "a.txt"))
    ed.click_control(control(ed.window("Pak tool"), 108))
    row(ed, "Pak tool", 102, "a.txt")
    with open(os.path.join(work, "other", "a.txt"), "rb") as f:
        gui.check(f.read() == bytes(range(100)), "the extracted file differs")
    ed.screenshot(os.path.join(args.out, "archives-pak.png"))
    ed.click_control(control(ed.window("Pak tool"), 1))
    ed.window_gone("Pak tool")

    # Map information: the level's header behind "More>>>", and the exits.
    ed.menu("&Tools", "&Get info...")
    info = ed.window("Map information")
    gui.check(control(info, 124)["text"] == os.path.join(work, "one-compile.bsp"),
              control(info, 124)["text"])
    gui.check(control(info, 120)["text"] == "1", "brushes: %r" % control(info, 120)["text"])
    more = control(info, 102)
    gui.check(more["enabled"], "More>>> is greyed")
    ed.click_control(more)
    info = ed.wait(lambda r: next((w for w in r["windows"] if w["title"] == "Map information"
                                   and any(c["id"] == 103 for c in w["controls"])), None),
                   what="the level summary")
    gui.check("   50 faces, ( 1000 bytes)" in rows(info, 103), rows(info, 103))
    gui.check(rows(info, 320) == ["e1m2"], rows(info, 320))
    gui.check(not control(info, 102)["enabled"], "More>>> is still enabled")
    ed.screenshot(os.path.join(args.out, "archives-info.png"))
    ed.click_control(control(info, 1))
    ed.window_gone("Map information")

    # Density: one red cell and 63 blue ones in the XY map, probed on a screenshot.
    ed.menu("&Tools", "&Density analysis...")
    density = ed.window("Brush Density Analysis")
    frame = control(density, 200)
    shot = gui.Image(ed.screenshot(os.path.join(args.out, "density-xy.png"), frame))
    colours = [shot.pixel(1 + (shot.width - 2) * (2 * c + 1) // 16,
                          1 + (shot.height - 2) * (2 * r + 1) // 16)
               for r in range(8) for c in range(8)]
    gui.check(colours.count((255, 0, 0)) == 1 and colours.count((0, 0, 255)) == 63,
              "the cells are %s" % sorted(set(colours)))
    gui.check(colours[7 * 8] == (255, 0, 0), "the red cell is not at the bottom left")
    ed.screenshot(os.path.join(args.out, "archives-density.png"))
    ed.click_control(control(density, 1))
    ed.window_gone("Brush Density Analysis")

    # Memory: one line per map and per archive, each list with its total.
    ed.menu("&Tools", "&Memory analysis...")
    memory = ed.window("Memory usage")
    maps = rows(memory, 103)
    archives = rows(memory, 102)
    gui.check(len(maps) == 2 and maps[0].startswith("One brush - structures: "), maps)
    gui.check(maps[1].startswith("Total - structures: "), maps)
    gui.check(len(archives) >= 2 and archives[-1].startswith("Total - textures: "), archives)
    gui.check(int(control(memory, 150)["text"]) > 0, "the total is %r" % control(memory, 150))
    ed.click_control(control(memory, 1))
    ed.window_gone("Memory usage")
    gui.check(ed.quit() == 0, "the editor did not end with status 0")
shutil.rmtree(work, ignore_errors=True)
print("ok")
