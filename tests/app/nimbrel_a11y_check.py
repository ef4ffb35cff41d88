"""Reads and drives the running Nimbrel window as a screen reader does, over AT-SPI.

Usage: nimbrel_a11y_check.py STATE_FILE  (the program's NIMBREL_STATE_FILE)
"""
import sys
import time

import pyatspi

state_file = sys.argv[1]


def fail(message):
    print("FAIL:", message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, predicate, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Nimbrel":
            return app
    return None


def states(accessible):
    return set(accessible.getState().getStates())


def extents(accessible):
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


app = wait_for("the application Nimbrel", application)
frames = [child for child in app if child.getRoleName() == "frame"]
if [frame.name for frame in frames] != ["Nimbrel"]:
    fail("frames: %r" % [frame.name for frame in frames])
frame = frames[0]
fx, fy, fw, fh = extents(frame)
if (fw, fh) != (328, 245):
    fail("frame size %r" % ((fw, fh),))

children = {(child.getRoleName(), child.name): child for child in frame}
buttons = {name: child for (role, name), child in children.items() if role == "push button"}
if set(buttons) != {"Close Button", "Log In", "Refresh", "My Storage"}:
    fail("buttons: %r" % sorted(buttons))
refresh = buttons["Refresh"]
# The extents are the drawn button's: the layout puts Refresh at 127,210, 79 x 23.
if extents(refresh) != (fx + 127, fy + 210, 79, 23):
    fail("Refresh extents %r in a frame at %r" % (extents(refresh), (fx, fy)))
if refresh.queryAction().getName(0) != "click":
    fail("Refresh's action is %r" % refresh.queryAction().getName(0))

# A reader moves the keyboard focus: the button says it has it.
close = buttons["Close Button"]
if not close.queryComponent().grabFocus():
    fail("Close Button refused the focus")
wait_for("Close Button focused", lambda: pyatspi.STATE_FOCUSED in states(close), 5)

# The toggle for other devices: a check box a reader can read and turn.
toggle = children.get(("check box", "Other devices"))
if toggle is None:
    fail("no check box 'Other devices' among %r" % sorted(children))
if pyatspi.STATE_CHECKABLE not in states(toggle) or pyatspi.STATE_CHECKED in states(toggle):
    fail("the check box does not start unchecked: %r" % states(toggle))
if not toggle.queryAction().doAction(0):
    fail("the check box's action was refused")
wait_for("the check box checked", lambda: pyatspi.STATE_CHECKED in states(toggle), 5)
toggle.queryAction().doAction(0)
wait_for("the check box unchecked", lambda: pyatspi.STATE_CHECKED not in states(toggle), 5)

tables = [child for (role, _), child in children.items() if role == "table"]
if len(tables) != 1 or tables[0].name != "Device List":
    fail("tables: %r" % [table.name for table in tables])
table = tables[0].queryTable()
headers = [table.getColumnHeader(column).name for column in range(table.nColumns)]
if table.nColumns != 3 or headers[:2] != ["Host Name", "IP Address"]:
    fail("column headers %r" % headers)
if not any(role == "label" and name.startswith("Searching") for role, name in children):
    fail("no hint label among %r" % sorted(children))

# The device answers during the first search: its row, read cell by cell.
wait_for("a device row", lambda: table.nRows == 1)
cells = [table.getAccessibleAt(0, column).name for column in range(3)]
if cells != ["NAS-ONE", "10.77.0.2", "HD100"]:
    fail("cells %r" % cells)

# Refresh is disabled while the first search counts down; its action then searches again.
wait_for("Refresh enabled", lambda: pyatspi.STATE_SENSITIVE in states(refresh), 20)
if not refresh.queryAction().doAction(0):
    fail("Refresh's action was refused")


def searching():
    with open(state_file, encoding="utf-8") as state:
        lines = state.read().splitlines()
    return any(line.startswith("hint shown") and line.endswith("10s...") for line in lines)


wait_for("the search started by the action", searching, 5)
wait_for("Refresh disabled by its search", lambda: pyatspi.STATE_SENSITIVE not in states(refresh), 5)
print("screen reader check passed")
