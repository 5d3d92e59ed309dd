#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the program as a screen reader does, over the real accessibility bus.

Starts a private session bus with the accessibility bus (at-spi2-core), an X server (Xvfb) and
the program in a fresh folder of its own; then, through AT-SPI with pyatspi, as Orca would:
presses "English" on the start window, reads the names of the main window's side menu, presses
the connection test's button that goes on to the display, presses the side menu's start entry
(the demo runs: a fresh program has "Demo" in its port box) and reads the display's four values.
Exits 77 (skipped) with a message when a tool is missing.

Usage: screenreader_bus.py KAVELO_EXECUTABLE DATA_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
LIMIT_S = 20.0  # for each thing the program has to show; it usually takes well under a second


def skip(why):
    print("SKIP: " + why + " (scripts/install-deps.sh installs it)")
    sys.exit(SKIP)


def texts(data_dir, language_file):
    """The text table of a language file: index -> text."""
    table = {}
    with open(os.path.join(data_dir, language_file), encoding="cp1252", newline="") as f:
        for line in f.read().splitlines():
            if len(line) >= 7 and line[0] == " " and line[1:4].strip().isdigit():
                table[int(line[1:4])] = line[6:-1]
    return table


def spoken(caption):
    return " ".join(caption.replace("&", "").split())


def poll(what, find):
    """find() until it gives something, within LIMIT_S."""
    end = time.monotonic() + LIMIT_S
    while True:
        found = find()
        if found:
            return found
        if time.monotonic() > end:
            raise SystemExit("FAIL: " + what + " did not appear within %d s" % LIMIT_S)
        time.sleep(0.1)


def inner(program, data_dir):
    try:
        import pyatspi  # noqa: PLC0415 (only here: the outer run checks that it exists)
        from gi.repository import GLib  # noqa: PLC0415
    except ImportError:
        skip("python3-pyatspi is missing")

    english = texts(data_dir, "KAVELO.EN")
    home = tempfile.mkdtemp(prefix="kavelo-a11y-")
    folder = os.path.join(home, "kavelo")
    shutil.copytree(data_dir, folder)
    shutil.copy(program, folder)

    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    display = xvfb.stdout.readline().decode().strip()
    if not display:
        raise SystemExit("FAIL: Xvfb did not start")
    env = dict(os.environ, DISPLAY=":" + display, HOME=home, QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CONFIG_HOME=os.path.join(home, "config"))
    env.pop("WAYLAND_DISPLAY", None)
    env["XDG_RUNTIME_DIR"] = os.path.join(home, "runtime")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    os.environ.update(DISPLAY=env["DISPLAY"])
    kavelo = subprocess.Popen([os.path.join(folder, os.path.basename(program))], env=env, cwd=folder)
    try:
        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            for app in desktop:
                if app is not None and app.name == os.path.basename(program):
                    return app
            return None

        def find(app, role, name=None, pattern=None):
            def matches(acc):
                if acc is None or acc.getRole() != role:
                    return False
                if name is not None and spoken(acc.name) != name:
                    return False
                return pattern is None or re.fullmatch(pattern, acc.name) is not None
            # Walked by hand: while a window is replaced, a child can go away in the middle of the
            # walk and come back as None, which pyatspi's own walk does not survive.
            found = []

            def walk(acc):
                for i in range(acc.childCount):
                    child = acc.getChildAtIndex(i)
                    if child is None:
                        continue
                    if matches(child):
                        found.append(child)
                    walk(child)

            def showing(acc):
                return acc.getState().contains(pyatspi.STATE_SHOWING)
            # An object that goes away while it is asked raises a D-Bus error: the walk is a
            # poll's step, and the next step sees the window as it is then.
            try:
                walk(app)
                return [a for a in found if showing(a)]
            except GLib.GError:
                return []

        def press(acc):
            action = acc.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            for wanted in ("press", "Press", "click"):
                if wanted in names:
                    action.doAction(names.index(wanted))
                    return
            raise SystemExit("FAIL: '%s' cannot be pressed (actions %s)" % (acc.name, names))

        app = poll("the program on the accessibility bus", application)
        language = poll("the start window's English button",
                        lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, pattern=r".*\bEnglish\b.*"))
        press(language[0])

        # The side menu: each entry's picture and caption are buttons named by the caption.
        menu = [spoken(english[i]) for i in (9, 10, 11, 12, 13)]
        def side_menu():
            named = {spoken(a.name) for a in find(app, pyatspi.ROLE_PUSH_BUTTON)}
            return all(m in named for m in menu)
        poll("the side menu's buttons %s" % menu, side_menu)
        print("side menu:", " | ".join(menu))

        onwards = poll("the connection test's button to the display",
                       lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, name=spoken(english[32])))
        press(onwards[0])
        poll("the display window", lambda: find(app, pyatspi.ROLE_LABEL, name=spoken(english[39])))
        start = poll("the side menu's start entry", lambda: [
            a for a in find(app, pyatspi.ROLE_PUSH_BUTTON, name=spoken(english[12]))
            if a.getState().contains(pyatspi.STATE_ENABLED)])
        press(start[0])

        # The four values, each "<quantity>: <number> V/m", as the display shows them.
        quantities = [spoken(english[i]) for i in (39, 42, 43, 44)]
        number = r"-?\d+(?:[.,]\d+)?"
        values = {}

        def read_values():
            for acc in find(app, pyatspi.ROLE_LABEL):
                for q in quantities:
                    m = re.fullmatch(re.escape(q) + r": (" + number + r") V/m", acc.name)
                    if m:
                        values[q] = m.group(1)
            # Once the demo's first readings are in: a resultant above 0.
            return len(values) == 4 and float(values[quantities[0]].replace(",", ".")) > 0
        poll("the display's four values as numbers, the resultant above 0", read_values)
        for q in quantities:
            print("%s: %s V/m" % (q, values[q]))
        print("PASS")
    finally:
        kavelo.terminate()
        try:
            kavelo.wait(5)
        except subprocess.TimeoutExpired:
            kavelo.kill()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--inner":
        inner(sys.argv[2], sys.argv[3])
        return
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    for tool in ("dbus-run-session", "Xvfb"):
        if shutil.which(tool) is None:
            skip(tool + " is missing")
    if not any(os.path.exists(p) for p in ("/usr/libexec/at-spi-bus-launcher",
                                           "/usr/lib/at-spi2-core/at-spi-bus-launcher")):
        skip("at-spi2-core is missing")
    probe = subprocess.run(["/usr/bin/python3", "-c", "import pyatspi"], capture_output=True)
    if probe.returncode != 0:
        skip("python3-pyatspi is missing")
    # A session bus of its own; the accessibility bus is started on it by D-Bus activation.
    run = subprocess.run(["dbus-run-session", "--", "/usr/bin/python3", os.path.abspath(__file__), "--inner",
                          sys.argv[1], sys.argv[2]], timeout=120)
    sys.exit(run.returncode)


if __name__ == "__main__":
    main()
