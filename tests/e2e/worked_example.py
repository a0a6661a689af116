#!/usr/bin/python3
"""Works through the worked example only as a screen reader can: finding
controls by their accessible roles and names, pressing them through their
actions, setting the strategy size through the value interface, and reading
the list, the grid's cells, its headers and its corner back. Then a click
into a cell and a key typed there (at the X server): the cell's editor is
announced focused, by the cell's headers, holding the text typed."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 20.0


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def walk(acc, depth=0):
    if acc is None or depth > 25:
        return
    yield acc
    for i in range(acc.childCount):
        yield from walk(acc.getChildAtIndex(i), depth + 1)


def wait_for(what, find):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # the tree changes while it is walked
            found = None
        if found is not None:
            return found
        time.sleep(0.2)
    fail(f"not found within {TIMEOUT:.0f} s: {what}")


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Model":
            return app
    return None


def find(root, role, name=None, leaf=False):
    for acc in walk(root):
        if acc.getRoleName() != role:
            continue
        if name is not None and acc.name != name:
            continue
        if leaf and acc.childCount:
            continue
        return acc
    return None


def press(acc):
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "press", "click", "Click"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    fail(f"'{acc.name}' has no press action: {names}")


def settle():
    time.sleep(0.5)


app = wait_for("the program on the accessibility bus", application)

# Menu "Обучение" → "Обучение".
menu_item = wait_for("menu item Обучение", lambda: find(app, "menu item", "Обучение", leaf=True))
press(menu_item)
form_button = wait_for("button Сформировать таблицу", lambda: find(app, "push button", "Сформировать таблицу"))
window = form_button
while window is not None and window.getRoleName() != "frame":
    window = window.parent
if window is None or window.name != "ГМС методом ЦЛП":
    fail("the training window is not a frame named 'ГМС методом ЦЛП'")

x_field = find(window, "text", "x=")
y_field = find(window, "text", "y=")
if x_field is None or y_field is None:
    fail("the x and y fields are not named by their labels 'x=' and 'y='")
for field in (x_field, y_field):
    if field.queryText().getText(0, -1) != "5":
        fail(f"field {field.name} does not hold 5")

press(form_button)
settle()
press(find(window, "push button", "Заполнить автоматически"))
settle()

spin = find(window, "spin button", "Задайте число возможных стратегий")
if spin is None:
    fail("no spin field named 'Задайте число возможных стратегий'")
value = spin.queryValue()
if (value.minimumValue, value.maximumValue, value.currentValue) != (1.0, 10.0, 1.0):
    fail(f"spin field reports {value.currentValue} in {value.minimumValue}..{value.maximumValue}")
value.currentValue = 2.0
settle()
if spin.queryValue().currentValue != 2.0:
    fail("the spin field did not take the value 2 set through the accessibility interface")

press(find(window, "push button", "Расчитать Стратегии"))
settle()
press(find(window, "push button", "Расчитать пример"))
settle()

strategy_list = find(window, "list", "Список стратегий")
if strategy_list is None:
    fail("no list named 'Список стратегий'")
lines = [strategy_list.getChildAtIndex(i) for i in range(strategy_list.childCount)]
texts = [line.name for line in lines if line is not None]
expected = [" 1  2 ", " 1  3 ", " 1  4 ", " 1  5 ", " 2  3 ", " 2  4 ", " 2  5 ", " 3  4 ", " 3  5 ", " 4  5 "]
if texts != expected:
    fail(f"list lines {texts}")
selected = [i for i, line in enumerate(lines) if line.getState().contains(pyatspi.STATE_SELECTED)]
if selected != [5]:
    fail(f"selected lines {selected}, expected [5]")

grid = find(window, "table", "Таблица переменных")
if grid is None:
    fail("no table named 'Таблица переменных'")
table = grid.queryTable()
if (table.nRows, table.nColumns) != (6, 6):
    fail(f"grid is {table.nRows} x {table.nColumns}")
rows = [[table.getAccessibleAt(r, c).name for c in range(6)] for r in range(6)]
expected_rows = [
    ["0", "16", "2", "7", "17", "7"],
    ["16", "0", "11", "22", "21", "0"],
    ["2", "11", "0", "9", "17", "9"],
    ["7", "22", "9", "0", "7", "0"],
    ["17", "21", "17", "7", "0", "7"],
    ["", "", "", "", "", "9"],
]
if rows != expected_rows:
    fail(f"grid cells {rows}")
columns = [table.getColumnHeader(c).name for c in range(6)]
if columns != ["Y1", "Y2", "Y3", "Y4", "Y5", "F(X,y)"]:
    fail(f"column headers {columns}")
row_headers = [table.getRowHeader(r).name for r in range(6)]
if row_headers != ["X1", "X2", "X3", "X4", "X5", "F(X,E(x))"]:
    fail(f"row headers {row_headers}")
if grid.description != "Угловая ячейка: X\\Y":
    fail(f"the grid's corner cell is not exposed: description '{grid.description}'")

# The events a screen reader hears: which objects gain the focus.
gained = []


def on_focus(event):
    if event.detail1 == 1:
        gained.append(event.source)


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")


def listen(seconds):
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        context.iteration(False)
        time.sleep(0.01)


# X2's value in column Y3 (11): clicked, then "4" typed over it.
cell = table.getAccessibleAt(1, 2)
box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1"],
               check=True)
listen(1.0)
gained.clear()
pyatspi.Registry.generateKeyboardEvent(0, "4", pyatspi.KEY_STRING)
listen(1.5)
editors = [acc for acc in gained if acc.getRoleName() == "text"]
if not editors:
    fail(f"no editable text gained the focus while typing into a cell: {[(a.getRoleName(), a.name) for a in gained]}")
editor = editors[-1]
if editor.name != "Строка X2, столбец Y3":
    fail(f"the cell editor is announced as '{editor.name}'")
state = editor.getState()
if not (state.contains(pyatspi.STATE_FOCUSED) and state.contains(pyatspi.STATE_EDITABLE)):
    fail("the cell editor is not focused and editable")
if editor.queryText().getText(0, -1) != "4":
    fail(f"the cell editor holds '{editor.queryText().getText(0, -1)}'")
ancestors = []
up = editor.parent
while up is not None and len(ancestors) < 30:
    ancestors.append((up.getRoleName(), up.name))
    up = up.parent
if ("table", "Таблица переменных") not in ancestors or ("frame", "ГМС методом ЦЛП") not in ancestors:
    fail(f"the cell editor does not stand in the grid of the training window: {ancestors}")
if table.getAccessibleAt(1, 2).name != "4":
    fail(f"the typed text is not the cell's: '{table.getAccessibleAt(1, 2).name}'")

print("worked example through the accessibility interface: ok")
