#!/usr/bin/python3
"""Starts the Windows program under Wine on a private X server and uses it as a
child would, checking from outside the process only (X window list, XTEST
keys and clicks, screenshots, the clipboard):

  - Windows is in dark app mode (AppsUseLightTheme 0), and the sheet keeps
    its designed look all the same: row 1's dividend field white with the
    black digits "12", the "Проверить" button's face light;
  - Form1 is the first and only window, its frame at the designed 258, 149
    (870 × 550): Wine shows the client area without a caption, so the X window
    must span x 258 … 1128 and end at y 699, a caption's height below 149;
  - Tab to the row-1 answer, "6", Tab to "Проверить", Space: the score field
    (Tab, Ctrl+C) holds "4", and the consolation message and picture have
    appeared where the sheet was plain yellow before;
  - Alt, Right ×3, Enter opens the divisor-5 sheet Form4 in front;
  - a click on its "Назад" brings Form1 in front again, Form4 staying open;
  - Alt, Right ×8 ("Выход"), Enter ends the program with status 0.

Usage: smoke_wine.py PROGRAM.exe WINEPREFIX  (a private desktop session, tests/desktop).
Set WINE_SCREENSHOTS=DIR to keep a screenshot of each step."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from desktop import Failure, Session, require_tools, run_test, wait_for  # noqa: E402
from desktop.wine import Wine  # noqa: E402

TIME_LIMIT = 200            # seconds for the whole run (Wine's ending comes on top)

FRAME = (258, 149, 870, 550)       # Form1's designed outer frame
YELLOW = (255, 255, 0)             # Form1's background
TABS_TO_ROW1_ANSWER = 16           # Form1's tab order: D1-D8 V1-V8 A1 …
TABS_TO_CHECK = 8                  # … A1-A6 A8 A7 C S X
CONSOLATION_LABEL = (432, 432)     # on Form1's sheet, below the menu bar
CONSOLATION_PICTURE = (472, 232, 360, 240)
BACK_BUTTON_ON_FORM4 = (104, 312)  # Form4 has no menu bar
MENU_ENTRY_DIVISOR_5 = 3           # Right presses from ": на 2"
MENU_ENTRY_EXIT = 8
ROW1_DIVIDEND = (8, 48, 73, 21)    # on Form1's sheet
CHECK_BUTTON = (296, 328, 107, 25)
DARK_APP_MODE = ["reg", "add", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize",
                 "/v", "AppsUseLightTheme", "/t", "REG_DWORD", "/d", "0", "/f"]


def shoot(session, step):
    folder = os.environ.get("WINE_SCREENSHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        session.screen.screenshot(os.path.join(folder, "wine-%s.png" % step))


def check_form1_frame(session, form1):
    left, top, width, height = wait_for(
        lambda: session.windows.geometry(form1)[1] > FRAME[1] and session.windows.geometry(form1), "Form1's geometry")
    caption = top - FRAME[1]
    if (left, width, top + height) != (FRAME[0], FRAME[2], FRAME[1] + FRAME[3]) or not 0 < caption <= 40:
        raise Failure("Form1's client area is at %d, %d, %d × %d: not inside the frame %s"
                      % (left, top, width, height, FRAME))
    print("Form1: client area %d, %d, %d × %d, so the frame is at %d, %d, %d × %d"
          % (left, top, width, height, left, top - caption, width, height + caption))
    return left, top


def sheet_top(session, left, top):
    """The first screen row of Form1's yellow sheet, below its menu bar."""
    column = [row[0] for row in session.screen.pixels(left + 2, top, 1, 60)]
    for offset, colour in enumerate(column):
        if colour == YELLOW:
            return top + offset
    raise Failure("Form1's yellow sheet not found below its menu bar")


def luma(colour):
    red, green, blue = colour
    return (299 * red + 587 * green + 114 * blue) // 1000


def check_light_look(session, sheet_left, sheet_y):
    """The field and the button as designed, though Windows asks for dark."""
    left, top, width, height = ROW1_DIVIDEND
    inside = [colour for row in session.screen.pixels(sheet_left + left + 3, sheet_y + top + 3, width - 6, height - 6)
              for colour in row]
    white = sum(colour == (255, 255, 255) for colour in inside)
    dark = sum(luma(colour) < 64 for colour in inside)
    if white < len(inside) // 2 or dark < 10:
        raise Failure("row 1's dividend field is not white with black digits in dark app mode "
                      "(%d white and %d dark pixels of %d)" % (white, dark, len(inside)))
    left, top, width, height = CHECK_BUTTON
    face = [luma(colour) for row in session.screen.pixels(sheet_left + left + 4, sheet_y + top + 3, 12, height - 6)
            for colour in row]
    if sorted(face)[len(face) // 2] < 180:
        raise Failure("the Проверить button's face is dark in dark app mode (median luma %d)"
                      % sorted(face)[len(face) // 2])
    print("dark app mode: the dividend field white with black digits, the button's face light")


def changed_columns(before, after):
    """How wide the changed part of two equal rectangles of pixels is."""
    columns = [x for x in range(len(before[0])) if any(b[x] != a[x] for b, a in zip(before, after))]
    return (columns[-1] - columns[0] + 1) if columns else 0


def check_and_read_score(session, sheet_left, sheet_y):
    label = (sheet_left + CONSOLATION_LABEL[0], sheet_y + CONSOLATION_LABEL[1], 400, 24)
    picture = (sheet_left + CONSOLATION_PICTURE[0], sheet_y + CONSOLATION_PICTURE[1],
               CONSOLATION_PICTURE[2], CONSOLATION_PICTURE[3])
    label_before, picture_before = session.screen.pixels(*label), session.screen.pixels(*picture)
    if any(colour != YELLOW for row in label_before for colour in row):
        raise Failure("the consolation label's place is not plain yellow before the check")

    session.input.keys("Tab", TABS_TO_ROW1_ANSWER)
    session.input.type("6")
    session.input.keys("Tab", TABS_TO_CHECK)
    session.input.key("space")
    time.sleep(1.0)
    session.input.key("Tab")                        # to the score field, which selects it all
    session.input.key("c", modifier="Control_L")
    score = wait_for(session.input.clipboard, "the score on the clipboard", timeout=5)
    if score != "4":
        raise Failure("the score field holds %r after one right answer, not '4'" % score)
    print("score after one right answer: 4")

    message_width = changed_columns(label_before, session.screen.pixels(*label))
    if message_width < 200:
        raise Failure("no consolation message appeared (changed width %d px)" % message_width)
    picture_width = changed_columns(picture_before, session.screen.pixels(*picture))
    if picture_width < CONSOLATION_PICTURE[2] - 10:
        raise Failure("no consolation picture appeared (changed width %d px)" % picture_width)
    print("consolation message (%d px wide) and picture shown" % message_width)


def open_from_menu(session, rights):
    session.input.key("Alt_L")
    session.input.keys("Right", rights)
    session.input.key("Return")


def test(program, prefix):
    require_tools(("xclip", "xclip"))
    with Session(display="xvfb", wine=Wine(prefix), limit=TIME_LIMIT) as session:
        if session.wine.run(*DARK_APP_MODE, timeout=60) != 0:
            raise Failure("could not set dark app mode in the prefix")
        started = time.monotonic()
        child = session.start(["wine", program], env=session.wine.env)
        try:
            walk(session, started)
        except Failure:
            shoot(session, "failure")
            raise
        open_from_menu(session, MENU_ENTRY_EXIT)
        status = child.wait(timeout=20)
    if status != 0:
        raise Failure("the program ended with status %d" % status)
    print("Выход ended the program with status 0")


def walk(session, started):
    form1 = session.windows.wait("Form1", timeout=60)
    print("Form1 appeared %.1f s after wine was started" % (time.monotonic() - started))
    if session.windows.names() != ["Form1"]:
        raise Failure("windows at start-up: %s, not Form1 alone" % session.windows.names())
    left, top = check_form1_frame(session, form1)
    time.sleep(1.5)                        # the first paint, and the focus on D1
    shoot(session, "1-start")
    sheet_y = sheet_top(session, left, top)
    check_light_look(session, left, sheet_y)
    check_and_read_score(session, left, sheet_y)
    shoot(session, "2-checked")

    open_from_menu(session, MENU_ENTRY_DIVISOR_5)
    form4 = session.windows.wait("Form4", what="Form4 from the menu")
    wait_for(lambda: session.windows.topmost() == "Form4", "Form4 in front")
    print("the menu's fourth entry opened Form4 in front")
    time.sleep(1.0)
    shoot(session, "3-form4")

    form4_left, form4_top, _w, _h = session.windows.geometry(form4)
    session.input.click(form4_left + BACK_BUTTON_ON_FORM4[0] + 20, form4_top + BACK_BUTTON_ON_FORM4[1] + 12)
    wait_for(lambda: session.windows.topmost() == "Form1", "Form1 in front after Назад")
    if not session.windows.find("Form4"):
        raise Failure("Назад closed Form4; it should stay open behind Form1")
    print("Назад brought Form1 in front; Form4 stays open behind it")
    time.sleep(0.5)
    shoot(session, "4-back")


if __name__ == "__main__":
    sys.exit(run_test(test, *sys.argv[1:3]))
