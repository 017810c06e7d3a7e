"""Velmora under Wayland: Weston nested in the scenario's X server (its own
output window covering the screen), Velmora on it through Qt's Wayland
platform. Weston places the windows itself and Qt draws their title bars;
what Velmora shows is found from the accessibility bus and the screen's
pixels, and the pointer and keys reach Weston through the X server."""
import os

from e2e import xinput
from e2e.checks import expect, expect_eq, log, pause, require, wait_until
from e2e.program import ini, write_settings
from e2e.services import Service
from e2e.steps import ARM, PAGES, clock_caption, expect_exit, expect_settings, far_from_now
from e2e.ui import Menu

from . import pixels
from .scenarios import scenario

SOCKET = 'velmora-weston'
# Qt's own title bar: 3 px borders, 30 px above; its maximize button is the
# second from the right, 18 px square, 5 px apart, 8 px from the right edge.
BORDER, TITLE, BUTTON, SPACING, RIGHT_MARGIN = 3, 30, 18, 5, 8


class Weston(Service):
    def __init__(self, desk):
        self.socket = os.path.join(os.environ['XDG_RUNTIME_DIR'], SOCKET)
        super().__init__('weston', ['weston', '--backend=x11-backend.so', '--use-pixman', '--fullscreen',
                                    f'--socket={SOCKET}', '--idle-time=0'], os.path.join(desk.work, 'weston.log'))
        width, height = xinput.screen_size()

        def drawn():
            # Its panel along the top of the output, drawn once the shell runs.
            _w, _h, data = pixels.grab(0, 0, width, 8)
            return os.path.exists(self.socket) and data.count(0) < len(data) * 0.9
        if not wait_until(lambda: not self.running() or drawn(), 60, 0.3) or not self.running():
            raise RuntimeError('weston did not come up')


def point(x, y):
    """Weston follows the X pointer's moves, not its place: pushed into the
    top-left corner first, it then stands where the X pointer does."""
    width, height = xinput.screen_size()
    for to in ((width - 1, height - 1), (0, 0), (x, y)):
        xinput.move(*to)
        pause(0.15)


def click(x, y, button=1):
    point(x, y)
    xinput._xdotool('click', button)


def frames(person):
    """Velmora's top-level windows as the accessibility bus has them: the
    window (its designed size) and the stand-in (small)."""
    found = {'window': None, 'stand-in': None}
    for node in person.screen.top_levels(person.velmora.pid):
        if node.role in ('frame', 'filler', 'window') and node.name == 'Velmora':
            found['window' if node.width > 300 else 'stand-in'] = node
    return found


def shown(person, which, timeout):
    node = wait_until(lambda: frames(person)[which], timeout)
    if node is None:
        log(f'no {which}; the program\'s windows: {[str(n) for n in person.screen.top_levels(person.velmora.pid)]}')
    return node


def red_boxes():
    return pixels.red_clusters(pixels.grab())


def open_menu_from(person, box, what):
    person.screen.forget_menus()
    click(*pixels.centre(box))
    node = person.screen.menu(10)
    if node is None:
        pixels.save(person.desk.picture_path(f'failed-weston-no-menu-{what}'))
    require(node is not None, f'{what}: a press on the stand-in opened Velmora\'s menu')
    return Menu(node)


def choose_by_keys(menu, label):
    """Down to the entry (the grey status line is passed over), then Enter."""
    enabled = [e for e in menu.entries if e.role == 'menu item' and e.enabled()]
    names = [e.name for e in enabled]
    require(label in names, f'the menu has {label!r}: {menu.describe()}')
    xinput.key(*(['Down'] * (names.index(label) + 1)), 'Return')


def stand_in_box(person):
    """The stand-in's icon on the screen: the largest red of the screen
    while the window is hidden (its title bar's icon is smaller), once the
    compositor has drawn it where it stays (the same in two looks)."""
    previous = [None]

    def settled():
        boxes = red_boxes()
        now = boxes[0] if boxes else None
        same = now is not None and now == previous[0]
        previous[0] = now
        return now if same else None

    return wait_until(settled, 10, 0.5)


@scenario('weston')
def weston(desk):
    desk._services.append(Weston(desk))
    hour, minute = far_from_now()
    write_settings(desk.config_home, ini(hour, minute, 30, 1, 1, 0))
    desk.factor = 1.0  # no X window to measure: Weston's output is the screen
    person = desk.velmora(environment={'QT_QPA_PLATFORM': 'wayland', 'WAYLAND_DISPLAY': SOCKET})
    require(shown(person, 'window', 30), 'the window shows under Weston')
    pause(1.0)
    pixels.save(desk.picture_path('weston-window'))
    # Weston gives the new window the keyboard; Enter in the hour edit arms.
    xinput.key('Return')
    expect(wait_until(lambda: frames(person)['window'] is None, 10), 'Enter armed: the window went')
    stand_in = shown(person, 'stand-in', 10)
    require(stand_in, 'the stand-in shows as a window of its own')
    expect_eq((stand_in.width, stand_in.height), (200, 48), 'the stand-in\'s size')
    icon = stand_in_box(person)
    require(icon is not None, 'the stand-in\'s icon on the screen')
    # With the pointer away, the screen as it is while armed.
    point(*xinput.screen_size())
    pause(0.5)
    armed = pixels.grab()
    pixels.save(desk.picture_path('weston-stand-in'))

    menu = open_menu_from(person, icon, 'armed')
    expect_eq(menu.describe(), f'{clock_caption(hour, minute)} (grey) | ---- | 再設定 | 終了する',
              'Velmora\'s menu from the stand-in')
    pause(0.5)
    pixels.save(desk.picture_path('weston-menu'))
    choose_by_keys(menu, '再設定')
    require(shown(person, 'window', 10), '再設定 shows the window again')
    point(*xinput.screen_size())

    # The window on the screen: what changed since it was hidden, the
    # stand-in (whose title bar greys as it loses the focus) left aside.
    pause(1.0)
    window = frames(person)['window']
    stand_in_frame = (icon[0] + icon[2] // 2 - 100 - BORDER - 4, icon[1] + icon[3] // 2 - 24 - TITLE - 4,
                      200 + 2 * BORDER + 8, 48 + TITLE + BORDER + 8)
    # Weston's panel aside too: its clock may turn a minute meanwhile.
    panel = (0, 0, xinput.screen_size()[0], TITLE + 10)
    frame = pixels.difference(pixels.without(armed, [stand_in_frame, panel]),
                              pixels.without(pixels.grab(), [stand_in_frame, panel]))
    frame_size = (window.width + 2 * BORDER, window.height + TITLE + BORDER)
    log(f'the window on the screen: {frame}; the stand-in\'s frame left aside: {stand_in_frame}')
    require(frame is not None and abs(frame[2] - frame_size[0]) <= 2 and abs(frame[3] - frame_size[1]) <= 2,
            f'the window with its title bar on the screen, {frame_size[0]}x{frame_size[1]}: {frame}')
    left, top, frame_width = frame[0], frame[1], frame[2]
    maximize = (left + frame_width - RIGHT_MARGIN - BUTTON - SPACING - BUTTON // 2, top + TITLE // 2)
    log(f'pressing the title bar\'s maximize button at {maximize}')
    # The pointer on the button before the picture, so it is drawn there in both.
    point(*maximize)
    pause(0.5)
    before = pixels.grab()
    xinput._xdotool('click', 1)
    pause(1.0)

    def at(node):
        """A control's middle on the screen: the bus places it in the window."""
        return left + BORDER + node.x + node.width // 2, top + TITLE + node.y + node.height // 2

    # Qt takes the compositor's answer as the pointer next acts in the
    # window: a press on a page's tab, which then shows.
    tab = person.need('page tab', PAGES[1])
    log(f'the tab {tab} on the bus, pressed at {at(tab)}')
    click(*at(tab))
    expect(wait_until(lambda: person.control('filler', PAGES[1], 0), 5), f'{PAGES[1]} shows after maximize')
    pause(1.0)
    expect(person.velmora.running(), 'Velmora still runs after maximize')
    after = frames(person)['window']
    expect(after is not None and (after.width, after.height) == (window.width, window.height),
           f'the window keeps its designed size: {after}')
    # Where it stood, as large as it was: nothing changed outside it (but
    # Weston's panel, whose clock may turn a minute).
    aside = [stand_in_frame, frame, panel]
    changed = pixels.difference(pixels.without(before, aside), pixels.without(pixels.grab(), aside))
    expect(changed is None, f'the window stands where it stood, its size: {changed or "nothing else changed"}')
    pixels.save(desk.picture_path('weston-after-maximize'))
    click(*at(person.need(*ARM)))
    expect(wait_until(lambda: frames(person)['window'] is None, 10), 'armed again')
    require(shown(person, 'stand-in', 10), 'the stand-in again')
    # A StatusNotifier host that comes (the tests' own, on the same bus)
    # takes the icon; killed, it leaves the stand-in again.
    host = desk.start_host()
    expect(wait_until(host.items, 15), 'the host that came lists the icon')
    expect(wait_until(lambda: frames(person)['stand-in'] is None, 10), 'the stand-in gone')
    host.process.kill()
    host.process.wait(10)
    desk.stop_host()
    require(shown(person, 'stand-in', 15), 'the host killed: the stand-in back')
    icon = stand_in_box(person)
    require(icon is not None, 'the stand-in\'s icon on the screen again')
    menu = open_menu_from(person, icon, 'armed again')
    choose_by_keys(menu, '終了する')
    expect_exit(person, '終了する')
    expect_settings(person, ini(hour, minute, 30, 1, 1, 0), 'written on the way out')
