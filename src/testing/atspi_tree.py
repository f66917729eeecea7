#!/usr/bin/python3
"""Reads the accessible tree of a running application through AT-SPI, as a screen reader does.

Usage: atspi_tree.py PID PREFIX SECONDS

Prints, one a line, the role and name of every element of the application with process id PID
whose name starts with PREFIX, once at least one is there; exits 0 then, or 1 when none has
appeared after SECONDS (the tree is read again until then: the page fills it as it loads).
"""

import sys
import time

import pyatspi

# A page of the size of Branch Demo has some hundreds of elements; this bounds a runaway tree.
MAX_NODES = 20000


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def named(root, prefix):
    found = []
    stack = [root]
    visited = 0
    while stack and visited < MAX_NODES:
        node = stack.pop()
        visited += 1
        try:
            name = node.name or ""
            if name.startswith(prefix):
                found.append(f"{node.getRoleName()}: {name}")
            stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))
        except Exception:  # an element that went away while being read
            continue
    return [entry for entry in found if entry]


def main():
    pid, prefix, seconds = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        app = application_of(pid)
        found = named(app, prefix) if app is not None else []
        if found:
            print("\n".join(found))
            return 0
        time.sleep(0.25)
    print(f"no element named {prefix!r} in the tree of process {pid}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
