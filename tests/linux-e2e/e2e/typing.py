"""The program a person is typing into while a box of Velmora comes up: a
window of the tests' own that holds the keyboard and counts the Enters it
gets; and what the window manager says of who has the keyboard and which
window is above which."""
import os
import subprocess
import time

from . import xinput
from .checks import expect, require, wait_until
from .services import PYTHON

HERE = os.path.dirname(os.path.abspath(__file__))
TITLE = 'typing here'


def _xprop_ids(prop):
    out = subprocess.run(['xprop', '-root', prop], capture_output=True, text=True).stdout
    if '#' not in out:
        return []
    return [int(v.strip(), 16) for v in out.split('#', 1)[1].split(',') if v.strip()]


def active_window():
    ids = _xprop_ids('_NET_ACTIVE_WINDOW')
    return ids[0] if ids else 0


def keyboard_window():
    """The window the X server sends keys to."""
    out = subprocess.run(['xdotool', 'getwindowfocus'], capture_output=True, text=True).stdout.strip()
    return int(out) if out.isdigit() else 0


def stacking():
    """The managed windows, bottom to top."""
    return _xprop_ids('_NET_CLIENT_LIST_STACKING')


def takes_keyboard(ident):
    """Whether the window says it takes the keyboard (ICCCM's input hint)."""
    out = subprocess.run(['xprop', '-id', str(ident), 'WM_HINTS'], capture_output=True, text=True).stdout
    return 'input focus: True' in out


def stays_above(ident):
    out = subprocess.run(['xprop', '-id', str(ident), '_NET_WM_STATE'], capture_output=True, text=True).stdout
    return '_NET_WM_STATE_ABOVE' in out


class TypingTarget:
    def __init__(self, desk):
        self.log_path = os.path.join(desk.work, 'typing.log')
        self.service = desk.program_of_ours('the window typed into',
                                            [PYTHON, os.path.join(HERE, 'typing_target.py'), self.log_path])
        require(wait_until(lambda: 'ready' in self._lines(), 10), 'the window typed into started')
        self.window = wait_until(self._find, 10)
        require(self.window, 'the window typed into is on the screen')

    def _find(self):
        out = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', f'^{TITLE}$'], capture_output=True,
                             text=True).stdout.split()
        return int(out[0]) if out else None

    def _lines(self):
        try:
            with open(self.log_path) as f:
                return f.read().split()
        except FileNotFoundError:
            return []

    def enters(self):
        return self._lines().count('enter')

    def has_keyboard(self):
        return active_window() == self.window

    def take_keyboard(self):
        """The person clicks into it: it comes to the front with the keyboard."""
        subprocess.run(['xdotool', 'windowactivate', '--sync', str(self.window)], capture_output=True, timeout=10)
        return expect(wait_until(self.has_keyboard, 5), 'the window typed into has the keyboard')

    def place(self):
        """Where it is on the screen with the window manager's frame: x, y, width, height."""
        out = subprocess.run(['xdotool', 'getwindowgeometry', '--shell', str(self.window)], capture_output=True,
                             text=True).stdout
        values = dict(line.split('=', 1) for line in out.split())
        x, y, w, h = (int(values[k]) for k in ('X', 'Y', 'WIDTH', 'HEIGHT'))
        left, right, top, bottom = xinput.frame_extents(self.window)
        return x - left, y - top, w + left + right, h + top + bottom


def box_window(person, box):
    """The X window of a box of Velmora: the shown one of its size."""
    w, h = person.on_screen(box.node.width, box.node.height)
    for ident, _name, _x, _y, ww, wh in xinput.windows_of(person.velmora.pid):
        if abs(ww - w) <= 8 and abs(wh - h) <= 8:
            return ident
    return None


def expect_over_without_keyboard(person, box, target, what):
    """The box shows over the window in use and stays above, while that window keeps the keyboard."""
    lost = wait_until(lambda: not target.has_keyboard(), 1.0)
    expect(not lost, f'{what}: the window in use keeps the keyboard (active: {active_window():#x})')
    ours = [ident for ident, *_rest in xinput.windows_of(person.velmora.pid)]
    focus = keyboard_window()
    expect(focus not in ours, f'{what}: the keyboard is on none of Velmora\'s windows: on {focus:#x}, Velmora\'s {ours}')
    ident = box_window(person, box)
    order = stacking()
    expect(ident in order and target.window in order and order.index(ident) > order.index(target.window),
           f'{what}: the box {ident} over the window in use {target.window} ({order})')
    expect(ident is not None and stays_above(ident), f'{what}: the box stays above other windows')
    return ident


def boot_ms():
    return int(time.clock_gettime(time.CLOCK_BOOTTIME) * 1000)
