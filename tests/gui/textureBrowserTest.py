#!/usr/bin/env python3
"""The texture browser as a mapper uses it, on the real editor.

Choosing: Ctrl+T opens the browser on the map's archive (the shipped quake.wad); a click on a
texture's cell makes it the current texture: the frame's corner picture shows it (its pixels
average to the texture's flat colour) and the Recent tab lists it first. Make Favourite from the
right-click menu writes the favourite to registry.reg at once, and after a restart the Favourites
tab shows it.

A cuboid dragged out in the top view after choosing a texture carries it on every face of the
saved map. Editing a copy of the archive: Insert a PCX, rename it, remove it (No first: nothing
changes); `cindral-tool wad list` shows each step on disk. Multiwads: a second archive added and saved makes
the map's "wad" key name both; an empty list is refused and the dialog stays."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import cindralgui as gui  # noqa: E402

gui.run_in_xvfb()
args = gui.test_arguments()
shipped_wad = os.path.join(os.path.dirname(os.path.abspath(args.cindral)), "assets", "quake.wad")
gui.check(os.path.exists(shipped_wad), "the shipped archive is missing: %s" % shipped_wad)

ALL, RECENT, FAVOURITES = 0, 1, 3


def browser_list(report):
    return next((l for l in report.get("textureLists", []) if l["owner"] == "Texture Browser"
                 and l["cells"]), None)


def tray_list(report):
    return next((l for l in report.get("textureLists", []) if l["owner"] == "tray"), None)


def browser_child(report):
    return next((c for c in report.get("children", []) if c["title"] == "Texture Browser"), None)


def control(ed, control_id):
    child = ed.wait(browser_child, what="the browser window")
    found = next((c for c in child["controls"] if c["id"] == control_id), None)
    gui.check(found is not None, "the browser has no control %d" % control_id)
    return found


def open_browser(ed):
    ed.press("ctrl+t")
    return ed.wait(browser_list, what="the texture browser to open")


def cell(listing, name):
    found = next((c for c in listing["cells"] if c["name"] == name), None)
    gui.check(found is not None, "%s has no cell on the screen: %s" % (
        name, [c["name"] for c in listing["cells"]]))
    return found


def show_tab(ed, index):
    tab = ed.wait(browser_list, what="the browser")["tabs"][index]
    ed.click_control(tab)
    ed.wait(lambda r: (browser_list(r) or {}).get("kind") == 100 + index,
            what="the tab %s" % tab["text"])
    return ed.report()


def mean_colour(image, rect):
    total = [0, 0, 0]
    count = 0
    for y in range(rect["y"], rect["y"] + rect["height"]):
        for x in range(rect["x"], rect["x"] + rect["width"]):
            pixel = image.pixel(x, y)
            for i in range(3):
                total[i] += pixel[i]
            count += 1
    return [t / max(count, 1) for t in total]


def wad_names(path):
    out = subprocess.run([args.tool, "wad", "list", path], check=True, capture_output=True,
                         text=True).stdout
    return [line.split()[0] for line in out.splitlines() if line.strip()]


def brush_faces(path):
    """The texture names of each brush of a saved map, brush by brush."""
    brushes, faces, depth = [], None, 0
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line == "{":
                depth += 1
                if depth == 2:
                    faces = []
            elif line == "}":
                if depth == 2:
                    brushes.append(faces)
                depth -= 1
            elif depth == 2 and line.startswith("("):
                faces.append(line.split(")")[3].split()[0])
    return brushes


def choose_file(ed, title, path):
    """Types a path into the editor's file dialog and accepts it."""
    ed.window(title=title)
    ed.press("ctrl+a")
    ed.type(path)
    ed.press("Return")


work = tempfile.mkdtemp(prefix="cindral-gui-textures-")
try:
    # ---- choosing, the tray, favourites ----------------------------------------------------
    settings_dir = os.path.join(work, "run")
    with gui.Editor(args.cindral, args.tool, args=[args.map], workdir=settings_dir) as ed:
        listing = open_browser(ed)
        gui.check(listing["archive"].endswith("quake.wad"), "the browser lists %s" %
                  listing["archive"])
        before = listing["current"]
        chosen = next(c["name"] for c in listing["cells"] if c["name"] != before)
        ed.click_control(cell(listing, chosen))
        report = ed.wait(lambda r: r if r["currentTexture"]["name"] == chosen else None,
                         what="%s to become the current texture" % chosen)
        gui.check(browser_list(report)["current"] == chosen, "the browser did not follow")

        # The corner picture shows the texture: its pixels average to the flat colour.
        shot = gui.Image(ed.screenshot(os.path.join(args.out, "texture-current.png")))
        picture = report["currentTexture"]
        seen = mean_colour(shot, picture)
        flat = [picture["red"], picture["green"], picture["blue"]]
        gui.check(all(abs(seen[i] - flat[i]) < 40 for i in range(3)),
                  "the corner shows %s, %s's flat colour is %s" % (seen, chosen, flat))

        ed.screenshot(os.path.join(args.out, "texture-browser.png"), browser_child(ed.report()))

        report = show_tab(ed, RECENT)
        gui.check(browser_list(report)["shown"][0] == chosen, "Recent does not start with %s"
                  % chosen)
        ed.click_control(cell(browser_list(report), chosen), button=3)
        ed.choose("Make Favourite")
        registry = os.path.join(settings_dir, "config", "cindral", "registry.reg")
        section = "[HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9\\wads\\quake]"

        def stored(_):
            with open(registry) as f:
                text = f.read()
            at = text.find(section)
            body = text[at:].split("\n\n")[0] if at >= 0 else ""
            return ('"Num Favourites"=dword:00000001' in body and
                    '"Favourite0"="%s"' % chosen in body)
        ed.wait(stored, what="the favourite in registry.reg")
        gui.check(ed.quit() == 0, "the editor did not end with status 0")

    with gui.Editor(args.cindral, args.tool, args=[args.map], workdir=settings_dir) as ed:
        open_browser(ed)
        report = show_tab(ed, FAVOURITES)
        gui.check(browser_list(report)["shown"] == [chosen], "after a restart Favourites shows %s"
                  % browser_list(report)["shown"])
        gui.check(ed.quit() == 0, "the editor did not end with status 0")

    # ---- editing a copy of the archive, Multiwads ------------------------------------------
    copy = os.path.join(work, "copy.wad")
    second = os.path.join(work, "second.wad")
    shutil.copy(shipped_wad, copy)
    shutil.copy(shipped_wad, second)
    os.chmod(copy, 0o644)
    os.chmod(second, 0o644)
    pcx = os.path.join(work, "newtex.pcx")
    subprocess.run([args.tool, "wad", "extract", copy, "brick1", pcx], check=True,
                   stdout=subprocess.DEVNULL)
    room = os.path.join(work, "room.map")
    with open(room, "w") as f:
        f.write('{\n"classname" "worldspawn"\n"wad" "%s"\n{\n' % copy)
        for plane in ("( 0 0 0 ) ( 0 64 0 ) ( 0 0 64 )", "( 64 0 0 ) ( 64 0 64 ) ( 64 64 0 )",
                      "( 0 0 0 ) ( 0 0 64 ) ( 64 0 0 )", "( 0 64 0 ) ( 64 64 0 ) ( 0 64 64 )",
                      "( 0 0 0 ) ( 64 0 0 ) ( 0 64 0 )", "( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 )"):
            f.write("%s brick1 0 0 0 1 1\n" % plane)
        f.write("}\n}\n")
    original = wad_names(copy)

    with gui.Editor(args.cindral, args.tool, args=[room], workdir=os.path.join(work, "edit")) as ed:
        listing = open_browser(ed)
        # A cuboid dragged out after choosing a texture carries it on every face.
        chosen = next(c["name"] for c in listing["cells"] if c["name"] != "brick1")
        ed.click_control(cell(listing, chosen))
        ed.wait(lambda r: r["currentTexture"]["name"] == chosen,
                what="%s to become the current texture" % chosen)
        top = ed.view("XY")
        ed.click_control(top)
        ed.press("alt+1")
        ed.wait(lambda r: r.get("tool") == "Creating Cube", what="the cube tool")
        ed.drag((top["x"] + top["width"] // 5, top["y"] + top["height"] // 5),
                (top["x"] + top["width"] * 2 // 5, top["y"] + top["height"] * 2 // 5))
        ed.wait(lambda r: r["documents"][0]["modified"], what="the cuboid")
        ed.press("ctrl+s")
        ed.wait(lambda r: not r["documents"][0]["modified"], what="the map to be saved")
        brushes = brush_faces(room)
        gui.check(brushes == [["brick1"] * 6, [chosen] * 6],
                  "after choosing %s and dragging a cuboid the map holds %s" % (chosen, brushes))
        ed.press("ctrl+t")  # the browser comes to the front again
        ed.wait(lambda r: r["activeChild"] == "Texture Browser", what="the browser in front")
        ed.click_control(control(ed, 104))  # Insert
        choose_file(ed, "Insert texture", pcx)
        ed.wait(lambda r: "newtex" in (browser_list(r) or {}).get("shown", []),
                what="the inserted texture in the list")
        gui.check(wad_names(copy) == original + ["newtex"], "after Insert: %s" % wad_names(copy))

        ed.click_control(cell(browser_list(ed.report()), "newtex"))
        ed.wait(lambda r: (browser_list(r) or {}).get("current") == "newtex",
                what="newtex to become current")
        ed.click_control(control(ed, 108))  # Name...
        ed.window(title="Texture name")
        ed.press("ctrl+a")
        ed.type("renamed")
        ed.press("Return")
        ed.window_gone("Texture name")
        ed.wait(lambda r: "renamed" in (browser_list(r) or {}).get("shown", []),
                what="the renamed texture in the list")
        gui.check(wad_names(copy) == original + ["renamed"], "after Name...: %s" % wad_names(copy))

        ed.click_control(control(ed, 106))  # Remove, No
        ed.answer("&No", caption="Are you sure?")
        gui.check(wad_names(copy) == original + ["renamed"], "No removed: %s" % wad_names(copy))
        ed.click_control(control(ed, 106))  # Remove, Yes
        ed.answer("&Yes", caption="Are you sure?")
        ed.wait(lambda r: "renamed" not in (browser_list(r) or {}).get("shown", ["renamed"]),
                what="the texture to leave the list")
        gui.check(wad_names(copy) == original, "after Remove: %s" % wad_names(copy))

        # Multiwads: a second archive, Ok, save.
        ed.click_control(ed.view("XY"))
        ed.menu("&Tools", "Wa&d Manager...")
        dialog = ed.window(title="Multiwads")
        ed.click_control(next(c for c in dialog["controls"] if c["id"] == 3103))
        choose_file(ed, "Add wad", second)
        ed.window_gone("Add wad")
        ed.click_control(next(c for c in ed.window(title="Multiwads")["controls"]
                              if c["id"] == 1))
        ed.window_gone("Multiwads")
        ed.wait(lambda r: r["documents"][0]["modified"], what="the map to be modified")
        ed.press("ctrl+s")
        ed.wait(lambda r: not r["documents"][0]["modified"], what="the map to be saved")
        with open(room) as f:
            wad_key = re.search(r'"wad" "([^"]*)"', f.read()).group(1)
        gui.check(wad_key.split(";") == [copy, second], 'the saved "wad" key is %r' % wad_key)

        # Every entry removed: refused, and the dialog stays.
        ed.menu("&Tools", "Wa&d Manager...")
        dialog = ed.window(title="Multiwads")
        for _ in range(2):
            ed.press("Home")
            ed.click_control(next(c for c in ed.window(title="Multiwads")["controls"]
                                  if c["id"] == 101))
            ed.click_control(next(c for c in ed.window(title="Multiwads")["controls"]
                                  if c["id"] == 3102))
        ed.click_control(next(c for c in ed.window(title="Multiwads")["controls"] if c["id"] == 1))
        ed.answer("OK", caption="Cannot continue", text="Each map much have at least one wad!")
        ed.window(title="Multiwads")
        ed.click_control(next(c for c in ed.window(title="Multiwads")["controls"] if c["id"] == 2))
        ed.window_gone("Multiwads")
        gui.check(ed.quit() == 0, "the editor did not end with status 0")
finally:
    if sys.exc_info()[0] is None:
        shutil.rmtree(work, ignore_errors=True)
print("ok")
