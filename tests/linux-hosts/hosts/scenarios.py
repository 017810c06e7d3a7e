"""Each real host with Velmora in it, as a person meets them: the icon
drawn where the host draws icons, its menu from a press, 再設定 and 終了する
from it, and the host killed and started again while Velmora is armed
(the stand-in shows meanwhile, the icon goes back). Pictures of each under
the pictures folder, named by the host."""
import re
import subprocess

import dbus

from e2e import xinput
from e2e.checks import expect, expect_eq, log, pause, require, wait_until
from e2e.desk import Desk
from e2e.program import ini, write_settings
from e2e.steps import ARM, clock_caption, expect_armed_look, expect_exit, expect_settings, far_from_now
from e2e.ui import Menu

from . import pixels
from .panels import HOSTS, PANEL_SIZE, status_notifier_items

SCENARIOS = {}


def scenario(name):
    def register(body):
        def run(binary, pictures, keep):
            desk = Desk(binary, pictures, host=False, keep=keep)
            try:
                body(desk)
            finally:
                desk.close()
        SCENARIOS[name] = run
        return body
    return register


def start_host(desk, name):
    host = HOSTS[name](desk)
    desk._services.append(host)
    return host.wait_ready()


def armed_menu(hour, minute, reset=True):
    return f'{clock_caption(hour, minute)} (grey) | ---- | 再設定{"" if reset else " (grey)"} | 終了する'


def start_armed(desk):
    """Velmora with a time that does not come during the run, armed from its window."""
    hour, minute = far_from_now()
    write_settings(desk.config_home, ini(hour, minute, 30, 1, 1, 0))
    person = desk.velmora()
    person.wait_window()
    expect_eq(window_icon(person), [16, 32, 48, 64], 'the window\'s own pictures of the icon')
    arm(person, 'first')
    return person, hour, minute


def window_icon(person):
    """The pictures the window carries for the desktop's task list (_NET_WM_ICON)."""
    for ident, name, _x, _y, w, _h in xinput.windows_of(person.velmora.pid):
        if name == 'Velmora' and w > 100:
            out = subprocess.run(['xprop', '-id', str(ident), '_NET_WM_ICON'], capture_output=True, text=True).stdout
            return sorted({int(size) for size in re.findall(r'Icon \((\d+) x \1\)', out)})
    return None


def arm(person, what):
    person.press(*ARM)
    expect_armed_look(person, f'設定終了 ({what})')


def panel_strip():
    width, height = xinput.screen_size()
    return 0, height - PANEL_SIZE - 8, width, PANEL_SIZE + 8


def icon_in_panel():
    """The icon where a panel at the bottom of the screen draws it."""
    x, y, w, h = panel_strip()
    boxes = pixels.red_clusters(pixels.grab(x, y, w, h), x, y)
    return boxes[0] if boxes else None


def docked_icon(person):
    """The icon's own window, docked in the XEmbed tray: a small window of
    Velmora's that is not the stand-in."""
    stand_in = person.indicator(0)
    place = person.on_screen(stand_in.x, stand_in.y) if stand_in else None
    for _ident, _name, x, y, w, h in xinput.windows_of(person.velmora.pid):
        if w > PANEL_SIZE or h > PANEL_SIZE:
            continue
        if place and abs(x - place[0]) <= 2 and abs(y - place[1]) <= 2:
            continue
        return x, y, w, h
    return None


def press_for_menu(person, box, button, what):
    """A press on the icon; Velmora's own menu opens at the pointer."""
    person.at_a_persons_pace()
    person.screen.forget_menus()
    x, y = pixels.centre(box)
    xinput.click(x, y, button)
    person._last_input = 0
    node = person.screen.menu(10)
    if node is None:
        pixels.save(person.desk.picture_path(f'failed-no-menu-{what}'))
    require(node is not None, f'{what}: a press on the icon opened Velmora\'s menu')
    return Menu(node)


def expect_stand_in(person, what, timeout=15):
    indicator = person.indicator(timeout)
    expect(indicator is not None, f'{what}: the stand-in shows')
    return indicator


def picture_of_panel(desk, name):
    x, y, w, h = panel_strip()
    expect(pixels.save(desk.picture_path(name), x, y, w, h), f'picture {name}')


def picture_of_corner(desk, person, name):
    width, height = xinput.screen_size()
    expect(pixels.save(desk.picture_path(name), width - 200, height - 120, 200, 120), f'picture {name}')


def host_drawn_menu(desk, box, name):
    """A right press on an icon whose host draws the exported menu itself:
    the menu as it shows, and the box it takes on the screen."""
    pause(1.0)
    before = pixels.grab()
    x, y = pixels.centre(box)
    xinput.click(x, y, 3)

    def shown():
        changed = pixels.difference(before, pixels.grab())
        # The icon's own highlight is no menu: something higher than the panel.
        return changed if changed and changed[3] > PANEL_SIZE else None

    first = wait_until(shown, 10, 0.3)
    # Drawn, then laid out again as its entries arrive: the last look counts.
    pause(1.5)
    menu = shown()
    if require(menu is not None, f'{name}: a right press showed the host\'s menu'):
        mx, my, mw, mh = menu
        log(f'{name}: the host\'s menu at {mx},{my} {mw}x{mh} (first seen {first})')
        pixels.save(desk.picture_path(name), max(mx - 8, 0), max(my - 8, 0), mw + 16, mh + 16)
        # Four entries (the status line, a separator, 再設定, 終了する), each a line of text.
        expect(mh >= 3 * 18, f'{name}: the menu shows its lines, {mh} px high')
    xinput.key('Escape')
    expect(wait_until(lambda: pixels.difference(before, pixels.grab()) is None or
                      pixels.difference(before, pixels.grab())[3] <= PANEL_SIZE, 5, 0.3), f'{name}: Esc closed it')
    return menu


def offered_icon(desk):
    """The real program's icon as the host reads it: name and picture widths."""
    items = status_notifier_items()
    if not items:
        return None
    service, _, path = items[0].partition('/')
    item = dbus.SessionBus().get_object(service, '/' + path, introspect=False)
    get = lambda name: item.Get('org.kde.StatusNotifierItem', name, dbus_interface='org.freedesktop.DBus.Properties')
    return str(get('IconName')), sorted(int(w) for w, _h, _b in get('IconPixmap'))


def status_notifier_host(desk, name):
    host = start_host(desk, name)
    person, hour, minute = start_armed(desk)
    expect(wait_until(status_notifier_items, 15), f'{name} lists the icon')
    expect_eq(offered_icon(desk), ('', [16, 32, 48, 64]), 'the pictures offered (not installed: no name)')
    icon = wait_until(icon_in_panel, 15, 0.3)
    require(icon is not None, f'{name} draws the icon: {icon}')
    expect(icon[2] >= 16, f'drawn {icon[2]}x{icon[3]} px')
    picture_of_panel(desk, f'{name}-icon')
    # The first press after the start a right one: the host draws the menu
    # from the first layout it was given.
    first = host_drawn_menu(desk, icon, f'{name}-host-menu-first')

    menu = press_for_menu(person, icon, 1, 'left')
    expect_eq(menu.describe(), armed_menu(hour, minute), 'Velmora\'s menu from a left press')
    person.picture(f'{name}-menu', menu.node)
    person.choose(menu, '再設定')
    expect(person.window(5) is not None, '再設定 shows the window again')
    # Drawn whole the first time, as later: not cut to its first line with
    # a scroll arrow, as a host shows a menu that changed while it opened.
    later = host_drawn_menu(desk, icon, f'{name}-host-menu')
    expect_eq(first[2:], later[2:], 'the host\'s menu the first time the size it is later')

    arm(person, 'again')
    host.kill()
    expect_stand_in(person, f'{name} killed')
    picture_of_corner(desk, person, f'{name}-gone')
    host = start_host(desk, name)
    expect(wait_until(status_notifier_items, 15), f'{name} restarted lists the icon again')
    # Gone first, so the red found in the panel is the icon's, not the stand-in's.
    expect(wait_until(lambda: person.indicator(0) is None, 10), 'the stand-in gone')
    icon = wait_until(icon_in_panel, 15, 0.3)
    require(icon is not None, f'{name} restarted draws the icon')
    picture_of_panel(desk, f'{name}-back')
    menu = press_for_menu(person, icon, 1, 'left after the restart')
    person.choose(menu, '終了する')
    expect_exit(person, '終了する')
    expect_settings(person, ini(hour, minute, 30, 1, 1, 0), 'written on the way out')


@scenario('lxqt_panel')
def lxqt_panel(desk):
    status_notifier_host(desk, 'lxqt-panel')


@scenario('xfce4_panel')
def xfce4_panel(desk):
    status_notifier_host(desk, 'xfce4-panel')


def xembed_host(desk, name):
    host = start_host(desk, name)
    person, hour, minute = start_armed(desk)
    icon = wait_until(lambda: docked_icon(person), 15, 0.3)
    require(icon is not None, f'the icon docked in {name}')
    expect(wait_until(icon_in_panel, 5, 0.3), 'and drawn there')
    picture_of_corner(desk, person, f'{name}-icon')
    for button, what in ((1, 'left'), (3, 'right')):
        menu = press_for_menu(person, icon, button, what)
        expect_eq(menu.describe(), armed_menu(hour, minute), f'Velmora\'s menu from a {what} press')
        if button == 1:
            person.picture(f'{name}-menu', menu.node)
            xinput.key('Escape')
            expect(wait_until(lambda: person.screen.menu(0) is None, 5), 'Esc closed it')
    person.choose(menu, '再設定')
    expect(person.window(5) is not None, '再設定 shows the window again')

    arm(person, 'again')
    host.kill()
    expect_stand_in(person, f'{name} killed')
    picture_of_corner(desk, person, f'{name}-gone')
    host = start_host(desk, name)
    icon = wait_until(lambda: docked_icon(person), 15, 0.3)
    require(icon is not None, f'the icon docked in the restarted {name}')
    expect(wait_until(lambda: person.indicator(0) is None, 10), 'the stand-in gone')
    menu = press_for_menu(person, icon, 1, 'left after the restart')
    person.choose(menu, '終了する')
    expect_exit(person, '終了する')
    expect_settings(person, ini(hour, minute, 30, 1, 1, 0), 'written on the way out')


@scenario('trayer')
def trayer(desk):
    xembed_host(desk, 'trayer')


@scenario('tint2')
def tint2(desk):
    xembed_host(desk, 'tint2')


@scenario('no_host')
def no_host(desk):
    person, hour, minute = start_armed(desk)
    indicator = expect_stand_in(person, 'no tray at all')
    require(indicator is not None, 'something to press')
    picture_of_corner(desk, person, 'none-stand-in')
    box = (*person.on_screen(indicator.x, indicator.y), *person.on_screen(indicator.width, indicator.height))
    menu = press_for_menu(person, tuple(round(v) for v in box), 1, 'left on the stand-in')
    expect_eq(menu.describe(), armed_menu(hour, minute), 'Velmora\'s menu from the stand-in')
    person.picture('none-menu', menu.node)
    person.choose(menu, '再設定')
    expect(person.window(5) is not None, '再設定 shows the window again')
    arm(person, 'again')
    # A tray that comes and goes while armed: the icon moves in, and back out.
    host = start_host(desk, 'trayer')
    expect(wait_until(lambda: docked_icon(person), 15, 0.3), 'a tray that came takes the icon')
    expect(wait_until(lambda: person.indicator(0) is None, 10), 'the stand-in gone')
    host.kill()
    indicator = expect_stand_in(person, 'the tray killed')
    require(indicator is not None, 'something to press again')
    box = (*person.on_screen(indicator.x, indicator.y), *person.on_screen(indicator.width, indicator.height))
    menu = press_for_menu(person, tuple(round(v) for v in box), 1, 'left on the stand-in again')
    person.choose(menu, '終了する')
    expect_exit(person, '終了する')
    expect_settings(person, ini(hour, minute, 30, 1, 1, 0), 'written on the way out')
