"""A person at the running program: what they see (read back from the
accessibility bus) and what they do (keys and the pointer through X)."""
import subprocess
import time

from . import xinput
from .checks import expect, log, pause, require, wait_until
from .screen import children, descendants, find, still_showing


def describe_items(items):
    """A menu as "text (grey) | ---- | text", from (label, enabled, separator)."""
    shown = []
    for label, enabled, separator in items:
        shown.append('----' if separator else label + ('' if enabled else ' (grey)'))
    return ' | '.join(shown)


class Box:
    """A message box as a screen reader reads it."""

    def __init__(self, node):
        self.node = node
        parts = descendants(node)
        self.caption = node.name
        # What is written in it: its labels that hold text (an icon may be an empty one).
        self.text = '\n'.join(p.name for p in parts if p.role == 'label' and p.name)
        self.buttons = [p for p in parts if p.role == 'push button']
        self.labels = [b.name for b in self.buttons]

    def button(self, label):
        for b in self.buttons:
            if b.name == label:
                return b
        return None


class Menu:
    """A popup menu as it shows, from the accessibility bus."""

    def __init__(self, node):
        self.node = node
        self.entries = [c for c in children(node) if c.role in ('menu item', 'separator')]

    def items(self):
        return [(e.name, e.enabled(), e.role == 'separator') for e in self.entries]

    def describe(self):
        return describe_items(self.items())

    def entry(self, label):
        for e in self.entries:
            if e.role == 'menu item' and e.name == label:
                return e
        return None


class Person:
    """Uses one running Velmora."""

    def __init__(self, desk, velmora):
        self.desk = desk
        self.screen = desk.screen
        self.velmora = velmora
        self._last_input = 0.0

    # ---- what is on the screen

    def window(self, timeout=0.0):
        return wait_until(lambda: self.screen.window(self.velmora.pid), timeout)

    def wait_window(self, timeout=20):
        """The window, once it shows; learns the scale the places are in."""
        node = self.window(timeout)
        require(node is not None, 'the window shows')
        if self.desk.factor is None:
            self.desk.factor = self._measure_factor(node)
        return node

    def _measure_factor(self, node):
        # Qt reports places in device-independent pixels; the X server has
        # the window in the screen's. Their ratio is the screen's scale.
        def framed():
            for ident, name, x, y, w, h in xinput.windows_of(self.velmora.pid):
                if name == 'Velmora' and w > 100:
                    return w
            return None
        width = wait_until(framed, 5)
        require(width is not None, 'the window is on the X server')
        factor = width / node.width if node.width else 1.0
        log(f'window: {node.width}x{node.height} on the accessibility bus, {width} pixels wide on the screen '
            f'(factor {factor:.3f})')
        return factor

    def window_shown(self):
        return self.screen.window(self.velmora.pid) is not None

    def control(self, role, name, timeout=3):
        """A control of the window that shows, by its role and accessible name."""
        def found():
            window = self.screen.window(self.velmora.pid)
            return find(window, role, name, showing_only=True) if window else None
        return wait_until(found, timeout)

    def need(self, role, name, timeout=3):
        node = self.control(role, name, timeout)
        if node is None:
            require(False, f'the window has a {role} called {name!r}')
        return node

    def box(self, timeout=5):
        boxes = wait_until(lambda: self.screen.boxes(self.velmora.pid), timeout)
        return Box(boxes[-1]) if boxes else None

    def no_box(self, timeout=5):
        return wait_until(lambda: not self.screen.boxes(self.velmora.pid), timeout)

    # ---- what a person does

    @property
    def factor(self):
        return self.desk.screen_factor()

    def on_screen(self, x, y):
        return x * self.factor, y * self.factor

    def click(self, node, button=1):
        x, y = self.on_screen(*node.centre())
        xinput.click(x, y, button)
        self._last_input = time.monotonic()

    def keys(self, *keys):
        """Keys to whichever window has the focus."""
        xinput.key(*keys)
        self._last_input = time.monotonic()

    def at_a_persons_pace(self):
        """Before reaching for the panel: a hand needs a moment to get there,
        and in that moment Qt under X is done with the window it hid (a
        press on the icon within a few hundred milliseconds of 設定終了 can
        find its menu closed again as the hidden window loses the focus)."""
        left = self._last_input + 1.0 - time.monotonic()
        if left > 0:
            pause(left)

    def press(self, role, name):
        node = self.need(role, name)
        self.click(node)
        return node

    def type_into(self, role, name, text):
        """Clicks into the edit, selects what it holds and types over it;
        types again, as a person would, when the edit does not show what
        was typed (xdotool types a character the keyboard lacks by
        remapping a key, which a busy X server can deliver before the map)."""
        for attempt in range(3):
            node = self.need(role, name)
            self.click(node)
            pause(0.1)
            xinput.key('ctrl+a')
            if text:
                xinput.type_text(text)
            else:
                xinput.key('BackSpace')
            self._last_input = time.monotonic()
            shown = wait_until(lambda: (self.control(role, name, 0) or node).text == text, 2)
            if shown:
                return
            log(f'typed {text!r} into {name!r}, it shows {(self.control(role, name, 0) or node).text!r}: again')
        require(False, f'{name!r} shows {text!r} as typed')

    def select_page(self, name):
        tab = self.need('page tab', name)
        self.click(tab)
        return wait_until(lambda: self.control('filler', name, 0), 3)

    def answer(self, box, label):
        button = box.button(label)
        if not expect(button is not None, f'the box has a button {label!r}; it has {box.labels}'):
            return False
        self.click(button)
        return expect(self.no_box(), f'{label}: the box closed')

    # ---- the icon

    def open_icon_menu(self, press='left'):
        """Presses the icon in the panel; Velmora's own popup opens at the pointer."""
        host = self.desk.host
        self.at_a_persons_pace()
        self.screen.forget_menus()
        x, y = xinput.pointer()
        require(wait_until(lambda: host.items(), 5), 'the icon is in the panel')
        (host.left_press if press == 'left' else host.right_press)(x, y)
        node = self.screen.menu(5)
        if node is None:
            log(f'no menu; the program\'s windows on the X server: {xinput.windows_of(self.velmora.pid)}')
            subprocess.run(['import', '-window', 'root', self.desk.picture_path('failed-no-menu')])
        require(node is not None, f'a {press} press on the icon opened a menu')
        return Menu(node)

    def open_indicator_menu(self, indicator):
        """Presses the stand-in for the icon with the left button."""
        self.at_a_persons_pace()
        self.screen.forget_menus()
        self.click(indicator)
        node = self.screen.menu(5)
        require(node is not None, 'a press on the stand-in opened the menu')
        return Menu(node)

    def choose(self, menu, label):
        entry = menu.entry(label)
        require(entry is not None, f'the menu has {label!r}: {menu.describe()}')
        self.click(entry)
        return expect(wait_until(lambda: not still_showing(menu.node.acc), 5), f'{label}: the menu closed')

    def host_menu(self):
        """The icon's menu as a panel that draws it itself reads it."""
        return describe_items((label, enabled, kind == 'separator') for _id, label, enabled, kind in self.desk.host.menu())

    def indicator(self, timeout=5):
        """The stand-in for the icon: a small window of the program's own."""
        def small():
            for node in self.screen.top_levels(self.velmora.pid):
                if node.role != 'frame' and node.width <= 64 and node.height <= 64 and node.width > 0:
                    return node
            return None
        return wait_until(small, timeout)

    # ---- pictures

    def picture_of_screen(self, name, x, y, width, height):
        """A rectangle of the screen, in screen pixels."""
        path = self.desk.picture_path(name)
        result = subprocess.run(['import', '-window', 'root', '-crop', f'{width}x{height}+{x}+{y}', '+repage', path],
                                capture_output=True, text=True)
        expect(result.returncode == 0, f'picture {name} saved as {path} {result.stderr.strip()}')
        return path

    def picture(self, name, node, frame=False):
        """The window the node is, as the X server has it (with the window
        manager's frame if asked), kept under the scale's folder; a
        rectangle of the screen where no window matches."""
        x, y = self.on_screen(node.x, node.y)
        w, h = self.on_screen(node.width, node.height)
        path = self.desk.picture_path(name)
        source = ['-window', 'root', '-crop', f'{round(w)}x{round(h)}+{round(x)}+{round(y)}', '+repage']
        cx, cy = x + w / 2, y + h / 2
        for ident, _name, wx, wy, ww, wh in xinput.windows_of(self.velmora.pid):
            # The window around the node's middle, of about its size.
            if wx <= cx < wx + ww and wy <= cy < wy + wh and abs(ww - w) <= 8 and abs(wh - h) <= 8:
                source = ['-window', str(ident)]
                if frame:
                    left, right, top, bottom = xinput.frame_extents(ident)
                    geometry = f'{ww + left + right}x{wh + top + bottom}+{wx - left}+{wy - top}'
                    source = ['-window', 'root', '-crop', geometry, '+repage']
                break
        result = subprocess.run(['import', *source, path], capture_output=True, text=True)
        expect(result.returncode == 0, f'picture {name} saved as {path} {result.stderr.strip()}')
        return path
