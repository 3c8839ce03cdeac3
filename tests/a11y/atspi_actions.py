"""Presses the page buttons of 設定 and the backlight's ON1 through AT-SPI's
own actions, as a screen reader does, and checks that each did its work."""
import subprocess
import sys
import time

import pyatspi

APP_PID = int(sys.argv[1])
# Each page button's name and the title of the page it brings to the front.
PAGES = {
    "運賃データと放送用データ": "運賃データと放送用データ",
    "パネルと整理券番号表示": "パネルと整理券番号表示",
    "デジタル部品と情報用数字": "デジタル部品と情報用数字",
    "停名の設定": "停名の設定",
    "サウンド": "サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）",
    "整理券プレビュー": "整理券プレビュー",
}


PAGE_BUTTON_ROLES = [pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_PUSH_BUTTON]


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def wait_for(what, find, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    fail("not found: " + what)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == APP_PID:
            return app
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def named(root, name, roles):
    for node in descendants(root):
        if node.name == name and node.getRole() in roles:
            return node
    return None


def window(app, title):
    for w in app:
        if w is not None and w.name == title:
            return w
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def do_action(node, name):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == name:
            actions.doAction(i)
            return
    fail("%s has no %s action (it has %s)" % (
        node.name, name, [actions.getName(i) for i in range(actions.nActions)]))


def board_picture(board_title):
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % board_title],
                         capture_output=True, text=True).stdout.split()
    if not ids:
        fail("the board is not on the screen")
    return subprocess.run(["import", "-window", ids[0], "rgb:-"], capture_output=True).stdout


app = wait_for("the program on the accessibility bus", application)
panel = wait_for("the control panel", lambda: window(app, "集中操作盤"))
board_title = "ミルネア - 型番:386"

# The backlight: Toggle on ON1 switches the board as a click does.
on1 = wait_for("ON1", lambda: named(panel, "ON1", [pyatspi.ROLE_RADIO_BUTTON]))
before = board_picture(board_title)
do_action(on1, "Toggle")
time.sleep(1)
if not on1.getState().contains(pyatspi.STATE_CHECKED):
    fail("ON1 is not selected after its Toggle")
if board_picture(board_title) == before:
    fail("the board did not switch its backlight after ON1's Toggle")
print("ON1: the board switched")

# The options dialog, opened with its button's Press; then every page button's Toggle.
settings = wait_for("設定...", lambda: named(panel, "設定...", [pyatspi.ROLE_PUSH_BUTTON]))
do_action(settings, "Press")
dialog = wait_for("the options dialog", lambda: window(app, "オプション"))

for button, frame in reversed(list(PAGES.items())):
    page = wait_for(button, lambda: named(dialog, button, PAGE_BUTTON_ROLES))
    do_action(page, "Toggle")
    shown = wait_for("page " + frame, lambda: named(dialog, frame, [pyatspi.ROLE_PANEL]))
    end = time.time() + 5
    while not showing(shown) and time.time() < end:
        time.sleep(0.1)
    if not showing(shown):
        fail("page %s did not come to the front after %s's Toggle" % (frame, button))
    print("%s: its page is in front" % button)
print("every page button and ON1 work through their accessible actions")
