#!/usr/bin/python3
"""The window as a screen reader such as Orca sees it over AT-SPI.

Runs inside a D-Bus session of its own (dbus-run-session) and starts its own
X server; exits 77 (skipped) only when no X server can be started.

usage: dbus-run-session -- atspi-test.py PATH-TO-TINTLATHE
"""

import os
import shutil
import subprocess
import sys
import time

SKIPPED = 77


def start_xvfb():
    """An X server on a display it picks itself, or None."""
    program = shutil.which("Xvfb")
    if not program:
        return None, None
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        [program, "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        server.kill()
        return None, None
    return server, ":" + number


def find_application(registry, name, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and application.name == name and application.childCount > 0:
                return application
        time.sleep(0.5)
    return None


def nodes(accessible):
    yield accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield from nodes(child)


def main():
    program = sys.argv[1]
    server, display = start_xvfb()
    if server is None:
        print("skipped: no X server could be started (Xvfb)")
        return SKIPPED
    window = None
    try:
        # Imported only now: it reaches the accessibility bus when imported.
        import pyatspi

        environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        window = subprocess.Popen([program], env=environment)
        application = find_application(pyatspi.Registry, "Tintlathe")
        if application is None:
            print("FAIL: the window never appeared on the accessibility bus")
            return 1

        failures = []
        controls = {}
        for node in nodes(application):
            state = node.getState()
            if not (state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SHOWING)):
                continue
            role = node.getRoleName()
            if not node.name:
                failures.append("a focusable %s has no name" % role)
            controls.setdefault((node.name, role), []).append(node)
        for (name, role), found in controls.items():
            if len(found) > 1:
                failures.append("%d focusable %ss are called %r" % (len(found), role, name))

        expected = [
            ("Open Style", "push button"),
            ("None", "radio button"),
            ("Color Replace", "radio button"),
            ("Color Adjust", "radio button"),
            ("Red offset", "text"),
            ("Red offset", "slider"),
            ("Find colour", "combo box"),
            ("Adjust colour", "color chooser"),
            ("Images of the style", "list"),
            ("Preview of the selected image", "image"),
            ("Author's web page", "link"),
        ]
        for name, role in expected:
            if (name, role) not in controls:
                failures.append("no focusable %s called %r" % (role, name))
        if len(controls) < 15:
            failures.append("only %d focusable controls were read" % len(controls))

        for failure in failures:
            print("FAIL:", failure)
        if failures:
            print("read:", sorted(controls))
        return 1 if failures else 0
    finally:
        if window is not None:
            window.terminate()
            window.wait(10)
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    sys.exit(main())
