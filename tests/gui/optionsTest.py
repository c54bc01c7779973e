#!/usr/bin/env python3
"""File/Options as a new user tries it: changes that are cancelled leave the settings file as it
was; "Undo levels" 0, a refused "Texture Cache", "Larger" three times, a camera key pressed and
one given by a button, and a new entity binding, each taken with OK and found in the settings
cindral-tool reads."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import cindralgui as gui  # noqa: E402

gui.run_in_xvfb()
args = gui.test_arguments()
SHEET = "Options"


def open_sheet(ed):
    ed.menu("&File", "O&ptions...")
    return ed.window(title=SHEET)


def press_ok(ed):
    ed.click_control(ed.control(SHEET, "OK"))
    ed.window_gone(SHEET)


def rows(control):
    return [row["text"] for row in control["items"]]


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


with gui.Editor(args.cindral, args.tool, args=[args.map]) as ed:
    before = file_bytes(ed.settings_file())

    # Changes, then Cancel: the settings file is not touched.
    open_sheet(ed)
    ed.tab(SHEET, "Misc")
    ed.set_text(ed.control(SHEET, 106), "5")
    ed.tab(SHEET, "Entity bindings")
    ed.click_control(ed.control(SHEET, 3103))
    ed.control(SHEET, 101, kind="QListWidget", condition=lambda c: c["items"])
    ed.click_control(ed.control(SHEET, "Cancel"))
    ed.window_gone(SHEET)
    gui.check(file_bytes(ed.settings_file()) == before, "Cancel changed the settings file")

    # Misc: "Undo levels" 0, "abc" in "Texture Cache" refused, "Larger" three times.
    open_sheet(ed)
    ed.tab(SHEET, "Misc")
    ed.screenshot(os.path.join(args.out, "options-misc.png"), ed.window(title=SHEET))
    ed.set_text(ed.control(SHEET, 106), "0")
    ed.set_text(ed.control(SHEET, 107), "abc")
    ed.click_control(ed.control(SHEET, "Files", kind="QTabBar"))
    refused = ed.answer("OK", caption="Cannot continue")
    gui.check(refused["text"] == '"Texture Cache" takes a whole number from 0 to 65535',
              "the refusal reads %r" % refused["text"])
    ed.control(SHEET, "Misc", kind="QTabBar", condition=lambda c: c["checked"])
    ed.control(SHEET, 107, condition=lambda c: c["text"] == "abc")
    ed.set_text(ed.control(SHEET, 107), "500")
    gui.check(ed.control(SHEET, 170)["text"] == "256", "the texture size does not start at 256")
    for _ in range(3):
        ed.click_control(ed.control(SHEET, "Larger"))
    ed.control(SHEET, 170, condition=lambda c: c["text"] == "1024")
    ed.control(SHEET, 171, condition=lambda c: c["text"] == "1024")
    press_ok(ed)
    settings = ed.saved_settings()
    gui.check(settings.get("Undo Levels") == "dword:0000000a",
              "Undo Levels is %r" % settings.get("Undo Levels"))
    gui.check(settings.get("Max Texture Size") == "dword:00100000",
              "Max Texture Size is %r" % settings.get("Max Texture Size"))
    gui.check(settings.get("Texture Cache") == "dword:000001f4",
              "Texture Cache is %r" % settings.get("Texture Cache"))

    # Keys: the first "Move forward" key by pressing Q, the second by the "Left Shift" button.
    open_sheet(ed)
    ed.tab(SHEET, "Keys")
    ed.screenshot(os.path.join(args.out, "options-keys.png"), ed.window(title=SHEET))
    ed.click_control(ed.control(SHEET, 101, kind="QPushButton"))
    key_dialog = ed.window(title="Set key")
    ed.screenshot(os.path.join(args.out, "set-key.png"), key_dialog)
    ed.press("q")
    ed.window_gone("Set key")
    ed.control(SHEET, 101, kind="QPushButton", condition=lambda c: c["text"] == "Q")
    ed.click_control(ed.control(SHEET, 102, kind="QPushButton"))
    ed.click_control(ed.control("Set key", "Left Shift"))
    ed.window_gone("Set key")
    ed.control(SHEET, 102, kind="QPushButton", condition=lambda c: c["text"] == "Left shift")
    press_ok(ed)
    settings = ed.saved_settings()
    gui.check(settings.get("Key00") == "dword:00000051", "Key00 is %r" % settings.get("Key00"))
    gui.check(settings.get("Key01") == "dword:000000a0", "Key01 is %r" % settings.get("Key01"))

    # Entity bindings: Add gives Return and an unnamed entity, kept by OK.
    open_sheet(ed)
    ed.tab(SHEET, "Entity bindings")
    ed.click_control(ed.control(SHEET, 3103))
    ed.control(SHEET, 101, kind="QListWidget",
               condition=lambda c: rows(c) == ["Return (Unnamed)"])
    ed.screenshot(os.path.join(args.out, "options-bindings.png"), ed.window(title=SHEET))
    press_ok(ed)
    saved = file_bytes(ed.settings_file()).decode("utf-8", "replace")
    gui.check('"Num Classnames"=dword:00000001' in saved, "the binding is not saved:\n" + saved)
    gui.check('"key"=dword:0000000d' in saved, "the binding's key is not saved")
    gui.check(ed.quit() == 0, "the editor did not end with status 0")
print("ok")
