#!/usr/bin/env python3
"""The real editor starts on a map named on its command line: three titled views, no message
box, and at File/Exit it ends cleanly and writes its settings."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import cindralgui as gui  # noqa: E402

gui.run_in_xvfb()
args = gui.test_arguments()
with gui.Editor(args.cindral, args.tool, args=[args.map]) as ed:
    name = ed.report()["documents"][0]["name"]
    for axes, title in (("XY", "XYView (Top): "), ("YZ", "YZView (Side): "),
                        ("XZ", "XZView (Front): ")):
        view = ed.view(axes)
        gui.check(view["title"] == title + name, "view %s is titled %r" % (axes, view["title"]))
        gui.check(view["width"] > 100 and view["height"] > 100, "view %s is too small" % axes)
    gui.check(not ed.report()["messages"], "message boxes: %s" % ed.report()["messages"])
    ed.screenshot(os.path.join(args.out, "gui-startup.png"))
    gui.check(ed.quit() == 0, "the editor did not end with status 0")
    settings = os.path.join(ed.dir, "config", "cindral", "registry.reg")
    with open(settings) as f:
        gui.check('"Show Tips"=dword:00000000' in f.read(), "the settings were not written back")
print("ok")
