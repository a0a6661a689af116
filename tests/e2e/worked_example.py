#!/usr/bin/python3
"""Works through the worked example only as a screen reader can: finding
controls by their accessible roles and names, pressing them through their
actions, setting the strategy size through the value interface, and reading
the list, the grid's cells, its headers and its corner back."""
import sys
import time

import pyatspi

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

print("worked example through the accessibility interface: ok")
