#!/usr/bin/env python3
"""Compile! as a mapper uses it, with the project's stand-in tools set as the tool programs: the
"Compiling options" dialog's thread rules, Standard and OK; the overview listing every stage to
"Compiling finished"; Save output giving the log cindral-tool compile writes; the output window
showing the tools' output; Cancel of a slow qbsp leaving no process of its group; closing the
overview while a tool runs asking first; memory conservation emptying every archive's cache while
the compile runs, as the memory dialog shows."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import cindralgui as gui  # noqa: E402

gui.run_in_xvfb()
args = gui.test_arguments()
here = os.path.dirname(os.path.abspath(__file__))
fake = os.path.join(os.path.dirname(os.path.abspath(args.tool)), "fakeTools")
gui.check(os.path.exists(os.path.join(fake, "qbsp")), "the stand-in tools are not built in " + fake)

work = tempfile.mkdtemp(prefix="cindral-gui-compile-")
maps = os.path.join(work, "maps")
os.makedirs(maps)
os.makedirs(os.path.join(work, "quake", "id1"))
map_path = os.path.join(maps, "sample.map")
shutil.copy(os.path.join(here, "..", "..", "assets", "sample.map"), map_path)
hang_file = os.path.join(work, "hang")
pids_file = os.path.join(work, "pids")
settings = {"QBSP program": os.path.join(fake, "qbsp"), "LIGHT program": os.path.join(fake, "light"),
            "VIS program": os.path.join(fake, "vis"), "Quake directory": os.path.join(work, "quake"),
            "Quake executable": os.path.join(fake, "quake")}
env = {"CINDRAL_FAKE_HANG_FILE": hang_file, "CINDRAL_FAKE_PIDS": pids_file}


def control(window, key):
    """A control of a reported window by its id (int) or its objectName (str)."""
    for c in window["controls"]:
        if (isinstance(key, int) and c["id"] == key) or c.get("name") == key:
            return c
    raise gui.GuiError("no control %r in %r: %s" % (key, window["title"],
                                                    [(c["id"], c["text"]) for c in window["controls"]]))


def rows(window, key):
    return [i["text"] for i in control(window, key)["items"]]


def overview(ed):
    return ed.window(kind="CDLQBSPerClass")


def open_compile_dialog(ed):
    ed.menu("&Compile", "&Compile!")
    return ed.window("Compiling options")


def set_text(ed, window, key, text):
    ed.click_control(control(window, key))
    ed.press("ctrl+a")
    ed.type(text)
    ed.wait(lambda r: control(ed.window("Compiling options"), key)["text"] == text,
            what="%r in the field %s" % (text, key))


def log_without_times(text):
    """A compile log with its times and its machine line taken out: what two runs share."""
    text = re.sub(r"\d+:\d\d", "T", text)
    return re.sub(r"Run on a [^\n]*\n", "", text)


def group_gone(pids):
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] != "Z":
                    return False
        except OSError:
            pass
    return True


with gui.Editor(args.cindral, args.tool, args=[map_path], settings=settings, env=env,
                workdir=work) as ed:
    # The thread rules: 3 selects "3", 7 none, 300 is refused and the dialog stays.
    dialog = open_compile_dialog(ed)
    ed.click_control(control(dialog, 133))  # "Enabled"
    set_text(ed, dialog, 132, "3")
    gui.check(control(ed.window("Compiling options"), 130)["checked"], '"3" is not selected')
    set_text(ed, dialog, 132, "7")
    dialog = ed.window("Compiling options")
    gui.check(not any(control(dialog, i)["checked"] for i in range(128, 132)),
              "a thread button is selected for 7")
    set_text(ed, dialog, 132, "300")
    ed.click_control(control(dialog, 1))
    message = ed.answer("OK", caption="Cannot continue")
    gui.check('"Other"' in message["text"], "the refusal does not name the field: %r" % message)
    dialog = ed.window("Compiling options")

    # Standard, OK: the overview lists every stage.
    ed.click_control(control(dialog, 124))
    ed.wait(lambda r: not control(ed.window("Compiling options"), 133)["checked"],
            what="Standard to untick Enabled")
    ed.click_control(control(ed.window("Compiling options"), 1))
    ed.window_gone("Compiling options")
    done = ed.wait(lambda r: next((w for w in r["windows"] if w["kind"] == "CDLQBSPerClass"
                                   and "Compiling finished" in rows(w, "list")), None),
                   timeout=30, what="the compile to finish")
    lines = rows(done, "list")
    gui.check(done["title"] == "Compiling Overview - Cindral sample map", done["title"])
    gui.check(lines[1] == "Qbsp started" and lines[-1] == "Compiling finished", lines)
    for expected in ("Qbsping successful, time elaspsed: ", "Light started", "Vis started",
                     "Quake launched", "Quake closed, time elaspsed: "):
        gui.check(any(l.startswith(expected) for l in lines), "no %r in %s" % (expected, lines))
    output = ed.window(kind="compileOutput")
    gui.check("qbsp: building " in output["text"], "the output window shows %r" % output["text"])
    ed.screenshot(os.path.join(args.out, "compile-overview.png"))

    # Save output: the log cindral-tool compile writes for the same map.
    ed.click_control(control(done, 101))
    ed.window("Save output")
    saved = os.path.join(work, "overview.log")
    ed.type(saved)
    ed.press("Return")
    ed.window_gone("Save output")
    deadline = time.monotonic() + 10
    while not os.path.exists(saved) and time.monotonic() < deadline:
        time.sleep(0.05)
    tool_log = os.path.join(work, "tool.log")
    subprocess.run([args.tool, "compile", map_path, "--log", tool_log], env=ed.environment(),
                   cwd=work, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(saved) as a, open(tool_log) as b:
        gui.check(log_without_times(a.read()) == log_without_times(b.read()),
                  "the saved log differs from cindral-tool's")
    ed.close_window(done["title"])
    ed.window_gone(done["title"])

    # A slow qbsp and Cancel: the time it ran, and nothing of its group left.
    with open(hang_file, "w") as f:
        f.write("qbsp")
    dialog = open_compile_dialog(ed)
    ed.click_control(control(dialog, 1))
    running = ed.wait(lambda r: next((w for w in r["windows"] if w["kind"] == "CDLQBSPerClass"
                                      and "Qbsp started" in rows(w, "list")), None),
                      what="qbsp to start")
    ed.wait(lambda r: os.path.exists(pids_file), what="the slow qbsp's process ids")
    with open(pids_file) as f:
        pids = [int(p) for p in f.read().split()]
    time.sleep(1.2)
    ed.click_control(control(running, 2))
    cancelled = ed.wait(lambda r: next((w for w in r["windows"] if w["kind"] == "CDLQBSPerClass"
                                        and any(l.startswith("Qbsping cancelled after 0:0")
                                                for l in rows(w, "list"))), None),
                        what="the cancel line")
    gui.check(not control(cancelled, 2)["enabled"], "Cancel is not greyed after the cancel")
    gui.check(group_gone(pids), "processes of the cancelled qbsp are left: %s" % pids)
    ed.close_window(cancelled["title"])
    ed.window_gone(cancelled["title"])

    # Closing while qbsp runs asks; No keeps the window, Yes ends qbsp. Memory conservation is
    # on: the archives' caches stay empty while the compile runs.
    os.remove(pids_file)
    ed.menu("&View", "2D &Map mode", "1x1&MipMap")
    ed.menu("&Tools", "&Memory analysis...")
    memory = ed.window("Memory usage")
    cached = rows(memory, 102)
    gui.check(len(rows(memory, 103)) == 2 and len(cached) >= 2, (rows(memory, 103), cached))
    gui.check(not cached[-1].startswith("Total - textures: 0,"),
              "no texture is cached after drawing in 1x1 mip map mode: %s" % cached)
    ed.click_control(control(memory, 1))
    ed.window_gone("Memory usage")
    dialog = open_compile_dialog(ed)
    ed.click_control(control(dialog, 122))
    ed.click_control(control(ed.window("Compiling options"), 1))
    running = ed.wait(lambda r: next((w for w in r["windows"] if w["kind"] == "CDLQBSPerClass"
                                      and "Qbsp started" in rows(w, "list")), None),
                      what="qbsp to start")
    ed.menu("&Tools", "&Memory analysis...")
    memory = ed.window("Memory usage")
    gui.check(all(l.split(" - textures: ")[1].startswith("0,") for l in rows(memory, 102)),
              "a cache is not empty while the compile runs: %s" % rows(memory, 102))
    ed.click_control(control(memory, 1))
    ed.window_gone("Memory usage")
    ed.wait(lambda r: os.path.exists(pids_file), what="the slow qbsp's process ids")
    with open(pids_file) as f:
        pids = [int(p) for p in f.read().split()]
    ed.close_window(running["title"])
    ed.answer("&No", caption="Continue?",
              text="A compile tool is still running. Stop it and close the overview?")
    time.sleep(0.3)
    gui.check(any(w["kind"] == "CDLQBSPerClass" for w in ed.report()["windows"]),
              "No closed the overview")
    gui.check(not group_gone(pids), "No ended qbsp")
    ed.close_window(running["title"])
    ed.answer("&Yes", caption="Continue?")
    ed.window_gone(running["title"])
    deadline = time.monotonic() + 10
    while not group_gone(pids) and time.monotonic() < deadline:
        time.sleep(0.05)
    gui.check(group_gone(pids), "processes of qbsp are left after closing: %s" % pids)
    os.remove(hang_file)
    gui.check(ed.quit() == 0, "the editor did not end with status 0")
shutil.rmtree(work, ignore_errors=True)
print("ok")
