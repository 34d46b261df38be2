#!/usr/bin/env python3
"""Start to first painted main view: starts the program a number of times (20 by default) in the
X server it is given (run it under `xvfb-run -a -s "-screen 0 1024x768x24"`), measures from the
start of each process to the main view's first-paint line on the debugger output, ends the
process, and prints each figure and the median in milliseconds.

    xvfb-run -a -s "-screen 0 1024x768x24" bench/window/startup.py build/normal/bin/junqi
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

LINE = b"main view first painted"


def one_start(program, environment, layout):
    start = time.monotonic()
    # Started by hand on a layout file (that need not exist), the program opens the local table.
    process = subprocess.Popen([program, layout], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               env=environment)
    try:
        for line in process.stderr:
            if LINE in line:
                return (time.monotonic() - start) * 1000.0
        return None
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    work = tempfile.TemporaryDirectory()
    # The hall's install folder in a registry of the run's own: without it the program stops at a
    # message box.
    hall = os.path.join(work.name, "hall") + "/"
    os.makedirs(hall)
    registry = os.path.join(work.name, "registry")
    key = "HKEY_LOCAL_MACHINE\\SoftWare\\Pelmora"
    with open(registry, "w") as out:
        out.write(f"K {key}\nV {key} AppPath 1 {hall.replace('/', chr(92))}%00\n")
    environment = dict(os.environ, JUNQI_DEBUG_OUTPUT="1", QT_QPA_PLATFORM="xcb",
                       FONTCONFIG_FILE=os.path.join(root, "platform", "qt", "fonts.conf"),
                       JUNQI_REGISTRY_FILE=registry,
                       XDG_CONFIG_HOME=os.path.join(work.name, "config"),
                       XDG_DATA_HOME=os.path.join(work.name, "data"),
                       QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu")
    figures = []
    for run in range(runs):
        figure = one_start(program, environment, os.path.join(work.name, "table.jqrd"))
        if figure is None:
            print(f"start {run + 1}: the program ended without painting", file=sys.stderr)
            return 1
        figures.append(figure)
        print(f"start {run + 1}: {figure:.1f} ms")
    print(f"start to first painted main view, median of {runs}: "
          f"{statistics.median(figures):.1f} ms (min {min(figures):.1f}, max {max(figures):.1f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
