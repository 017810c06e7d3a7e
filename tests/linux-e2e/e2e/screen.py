"""What a screen reader learns of the program, from the accessibility bus
(AT-SPI): the windows, their controls with roles, names, texts, states and
places, the message boxes, and the popup menus as they show."""
from dataclasses import dataclass, field

import pyatspi
from gi.repository import Atspi, GLib

from .checks import on_wait, wait_until

TOP_LEVEL_ROLES = ('frame', 'alert', 'dialog', 'window', 'filler')
BOX_ROLES = ('alert', 'dialog')


@dataclass
class Node:
    role: str
    name: str
    text: object  # None where the object has no text
    description: str
    states: set
    x: int
    y: int
    width: int
    height: int
    acc: object = field(repr=False, compare=False)

    def showing(self):
        return 'showing' in self.states

    def enabled(self):
        return 'enabled' in self.states

    def centre(self):
        return self.x + self.width / 2, self.y + self.height / 2

    def place(self):
        return self.x, self.y, self.width, self.height

    def __str__(self):
        text = '' if self.text is None else f' text {self.text!r}'
        return f'{self.role} {self.name!r}{text} at {self.x},{self.y} {self.width}x{self.height}'


def snapshot(acc):
    try:
        text_iface = acc.queryText()
        text = text_iface.getText(0, -1)
    except NotImplementedError:
        text = None
    try:
        ext = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y, w, h = ext.x, ext.y, ext.width, ext.height
    except NotImplementedError:
        x = y = w = h = 0
    states = {pyatspi.stateToString(s) for s in acc.getState().getStates()}
    return Node(acc.getRoleName(), acc.name or '', text, acc.description or '', states, x, y, w, h, acc)


def still_showing(acc):
    """Whether the object still shows; an object whose program is gone does not."""
    try:
        Atspi.Accessible.clear_cache(acc)
        return snapshot(acc).showing()
    except GLib.Error:
        return False


def children(node):
    found = []
    for child in node.acc:
        if child is not None:
            found.append(snapshot(child))
    return found


def descendants(node):
    found = []
    for child in children(node):
        found.append(child)
        found.extend(descendants(child))
    return found


def find(node, role, name=None, showing_only=False):
    for d in descendants(node):
        if d.role == role and (name is None or d.name == name) and (not showing_only or d.showing()):
            return d
    return None


class Screen:
    """The accessibility bus as seen from outside the program."""

    def __init__(self):
        self._context = GLib.MainContext.default()
        self._popups = []
        # Qt lists no popup among an application's windows; a screen reader
        # learns of a menu from the event of its showing.
        self._listener = Atspi.EventListener.new(self._event)
        self._listener.register('object:state-changed:showing')
        # And where the focus goes, as it follows each key.
        self._listener.register('object:state-changed:focused')
        self._focus = None
        on_wait(self.pump)

    def _event(self, event):
        try:
            if event.detail1 != 1:
                return
            if event.type.startswith('object:state-changed:focused'):
                self._focus = event.source
            elif event.source.getRoleName() == 'popup menu':
                self._popups.append(event.source)
        except GLib.Error:
            pass  # gone before we looked

    def pump(self):
        while self._context.pending():
            self._context.iteration(False)

    def application(self, pid):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    Atspi.Accessible.clear_cache(app)
                    return app
            except GLib.Error:
                continue
        return None

    def top_levels(self, pid):
        """The program's windows that show, menus apart."""
        app = self.application(pid)
        if app is None:
            return []
        found = []
        for child in app:
            try:
                if child is None:
                    continue
                node = snapshot(child)
            except GLib.Error:
                continue
            if node.role in TOP_LEVEL_ROLES and node.showing():
                found.append(node)
        return found

    def window(self, pid, name='Velmora'):
        for node in self.top_levels(pid):
            if node.role == 'frame' and node.name == name:
                return node
        return None

    def boxes(self, pid):
        return [n for n in self.top_levels(pid) if n.role in BOX_ROLES]

    def forget_focus(self):
        self.pump()
        self._focus = None

    def focus(self, timeout=3):
        """What took the focus since forget_focus, as the bus announced it."""
        def moved():
            self.pump()
            if self._focus is None:
                return None
            try:
                Atspi.Accessible.clear_cache(self._focus)
                return snapshot(self._focus)
            except GLib.Error:
                return None
        return wait_until(moved, timeout, 0.05)

    def forget_menus(self):
        self.pump()
        self._popups.clear()

    def menu(self, timeout=5):
        """The popup menu shown since forget_menus, once it shows."""
        def shown():
            self.pump()
            for acc in reversed(self._popups):
                try:
                    Atspi.Accessible.clear_cache(acc)
                    node = snapshot(acc)
                except GLib.Error:
                    continue
                if node.showing():
                    return node
            return None
        return wait_until(shown, timeout)
