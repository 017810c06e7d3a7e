"""The window as a person and a screen reader meet it: what it shows at
first and from odd settings, what it refuses, the settings it cannot
write, every control Tab reaches, and pictures of it."""
import errno
import os
import shutil
import subprocess

from . import xinput
from .checks import expect, expect_eq, log, pause
from .program import ini, write_settings
from .steps import (ARM, ASK_FIRST, CLOCK_MODE, COUNTDOWN, COUNTDOWN_MODE, DEFAULTS, HELP, HIDE_ICON, HOUR,
                    MINUTE, NO, NO_QUESTION, OK, PAGES, QUIT, REGISTER, UNREGISTER, ask, checked, close_menu,
                    expect_exit, expect_settings, scenario)


@scenario('first_start')
def first_start(desk, scale):
    person = desk.velmora()
    window = person.wait_window()
    expect_eq((window.role, window.name), ('frame', 'Velmora'), 'the window')
    expect_eq((window.width, window.height), (399, 214), 'the window\'s designed size in its own pixels')
    expect_eq(round(person.factor, 2), scale, 'the window on the screen at the screen\'s scale')
    expect_eq(person.need(*HOUR).text, '23', 'hour')
    expect_eq(person.need(*MINUTE).text, '59', 'minute')
    countdown = person.need(*COUNTDOWN)
    expect_eq(countdown.text, '30', 'countdown minutes')
    expect(not countdown.enabled(), 'countdown edit greyed in clock mode')
    expect(checked(person.need(*CLOCK_MODE)) and not checked(person.need(*COUNTDOWN_MODE)), '設定１ checked, 設定２ not')
    person.select_page(PAGES[1])
    expect(checked(person.need(*ASK_FIRST)) and not checked(person.need(*NO_QUESTION)), 'the question option checked')
    expect(not checked(person.need(*HIDE_ICON)), 'the icon option unchecked')
    expect(person.velmora.settings() is None, 'nothing written while running')
    person.press(*QUIT)
    expect_exit(person, 'ソフトの終了')
    expect_settings(person, DEFAULTS, 'the six defaults')


@scenario('odd_settings')
def odd_settings(desk, scale):
    write_settings(desk.config_home,
                   '[Time]\r\nhour=0x0A\r\nminute=75\r\nExitTimer=$10\r\n[Option]\r\nmode1=yes\r\nmode2=0\r\ntray=2\r\n')
    person = desk.velmora()
    person.wait_window()
    expect_eq(person.need(*HOUR).text, '10', 'hour from 0x0A')
    expect_eq(person.need(*MINUTE).text, '75', 'minute 75 taken as it is')
    expect_eq(person.need(*COUNTDOWN).text, '16', 'countdown minutes from $10')
    expect(checked(person.need(*COUNTDOWN_MODE)) and not checked(person.need(*CLOCK_MODE)),
           'mode2=0: 設定２ (countdown) checked')
    expect(not person.need(*HOUR).enabled() and not person.need(*MINUTE).enabled(),
           'hour and minute greyed in countdown mode')
    expect(person.need(*COUNTDOWN).enabled(), 'countdown edit usable')
    person.select_page(PAGES[1])
    expect(checked(person.need(*ASK_FIRST)), 'a word for mode1: the question on, as by default')
    expect(checked(person.need(*HIDE_ICON)), 'tray=2: the icon option checked')
    person.press(*QUIT)
    expect_exit(person, 'ソフトの終了')
    expect_settings(person, ini(10, 75, 16, 1, 0, 1), 'saved in plain numbers')

@scenario('bad_number')
def bad_number(desk, scale):
    rows = [
        # hour, minute, what the box says, what is saved (what converted before the bad text)
        ('abc', '59', "'abc' は整数ではありません.", '23', '59'),
        ('7', '5分', "'5分' は整数ではありません.", '7', '59'),
        # Numbers, but a time that never comes: refused the same way.
        ('24', '0', "'24' は 0 から 23 までの時ではありません.", '24', '0'),
        ('7', '60', "'60' は 0 から 59 までの分ではありません.", '7', '60'),
    ]
    for hour, minute, message, saved_hour, saved_minute in rows:
        log(f'-- hour {hour!r}, minute {minute!r}')
        shutil.rmtree(desk.config_home, ignore_errors=True)
        person = desk.velmora()
        person.wait_window()
        person.type_into(*HOUR, hour)
        person.type_into(*MINUTE, minute)
        person.press(*ARM)
        box = person.box(5)
        if not expect(box is not None, 'a box told why'):
            person.velmora.stop()
            continue
        expect_eq((box.caption, box.text, box.labels), ('Velmora', message, [OK]), 'the box')
        expect(person.window_shown(), 'not armed: the window stays')
        person.answer(box, OK)
        expect(person.window(2) is not None, 'the window still there after OK')
        expect(not desk.host.items(), 'no icon: nothing armed')
        person.press(*QUIT)
        expect_exit(person, 'ソフトの終了')
        expect_settings(person, ini(saved_hour, saved_minute, 30, 1, 1, 0), 'saved as typed')

@scenario('unwritable_settings')
def unwritable_settings(desk, scale):
    # Ways a write fails whoever runs the test, root included: a file where
    # the settings folder goes, a folder where the settings file goes.
    folder = os.path.join(desk.config_home, 'velmora')
    rows = [('a file in the settings folder\'s place', lambda: open(folder, 'w').write('in the way'),
             os.strerror(errno.ENOTDIR)),
            ('a folder in the settings file\'s place', lambda: os.makedirs(os.path.join(folder, 'Velmora.ini')),
             os.strerror(errno.EISDIR))]
    for what, block, reason in rows:
        log(f'-- {what}')
        shutil.rmtree(desk.config_home, ignore_errors=True)
        os.makedirs(desk.config_home)
        block()
        person = desk.velmora()
        person.wait_window()
        expect_eq(person.need(*HOUR).text, '23', 'the defaults shown')
        person.press(*QUIT)
        box = person.box(5)
        if expect(box is not None, 'a box on closing'):
            expect_eq((box.caption, box.text, box.labels),
                      ('Velmora', f'{folder}/Velmora.ini に書き込めません。\n{reason}.', [OK]),
                      'the box names the real path and the reason')
            person.answer(box, OK)
        expect_exit(person, 'after the box')
    expect(os.path.isdir(os.path.join(folder, 'Velmora.ini')), 'the folder in the way is left as it was')

# Every control a person reaches with Tab, page by page, as the
# accessibility bus must name it, with its designed place in the window.
TAB_STOPS = {
    ARM: (112, 184, 89, 25),
    QUIT: (208, 184, 89, 25),
    HELP: (304, 184, 89, 25),
    HOUR: (36, 64, 33, 20),
    MINUTE: (116, 64, 33, 20),
    COUNTDOWN: (36, 136, 41, 20),
    CLOCK_MODE: (252, 136, 57, 17),
    COUNTDOWN_MODE: (316, 136, 57, 17),
    ASK_FIRST: (36, 48, 257, 17),
    NO_QUESTION: (36, 64, 209, 17),
    HIDE_ICON: (36, 88, 177, 17),
    REGISTER: (140, 136, 110, 25),
    UNREGISTER: (260, 136, 110, 25),
    ('push button', 'https://velmora.example.jp/'): (68, 128, 313, 16),
    ('push button', 'support@velmora.example.jp'): (188, 152, 193, 16),
}


def tab_round(person, limit=24):
    """Tab until the focus comes back where it was: what took it, in order."""
    stops = []
    for _ in range(limit):
        person.screen.forget_focus()
        xinput.key('Tab')
        node = person.screen.focus(2)
        if node is None:
            expect(False, f'Tab moved the focus on from {stops[-1] if stops else "the start"}')
            break
        if stops and (node.role, node.name) == (stops[0].role, stops[0].name):
            break
        stops.append(node)
    # From 設定終了, the default button, where the window starts.
    names = [(n.role, n.name) for n in stops]
    if ARM in names:
        at = names.index(ARM)
        stops = stops[at:] + stops[:at]
    return stops


@scenario('tab_names')
def tab_names(desk, scale):
    person = desk.velmora()
    window = person.wait_window()
    rounds = [
        ('page 1, clock mode', None, PAGES[0], [HOUR, MINUTE, CLOCK_MODE]),
        ('page 1, countdown mode', COUNTDOWN_MODE, PAGES[0], [COUNTDOWN, COUNTDOWN_MODE]),
        ('page 2', None, PAGES[1], [ASK_FIRST, HIDE_ICON, REGISTER, UNREGISTER]),
        ('page 3', None, PAGES[2], [('push button', 'https://velmora.example.jp/'),
                                    ('push button', 'support@velmora.example.jp')]),
    ]
    for what, click_first, page, on_page in rounds:
        if click_first:
            person.press(*click_first)
        if page != PAGES[0]:
            person.select_page(page)
        stops = tab_round(person)
        # Read the window's place again: a window manager may move it a few
        # pixels after framing it, and the controls move with it.
        window = person.window(5) or window
        # The tab row is named by the page it shows.
        want = [ARM, QUIT, HELP, ('page tab list', page)] + on_page
        expect_eq([(n.role, n.name) for n in stops], want, f'{what}: Tab goes round')
        for node in stops:
            problems = []
            if not node.name.strip():
                problems.append('no name')
            if not ('focusable' in node.states and node.enabled()):
                problems.append(f'states {sorted(node.states)}')
            place = TAB_STOPS.get((node.role, node.name), ())
            at = (node.x - window.x, node.y - window.y, node.width, node.height)
            # Qt reports a check box as far as its box and text reach.
            narrower = node.role == 'check box' and at[:2] == place[:2] and at[3] == place[3] and at[2] <= place[2]
            if place and at != place and not narrower:
                problems.append(f'designed at {place}')
            expect(not problems, f'{what}: {node.role} {node.name!r}, focusable, at {at} in the window'
                   + ''.join('; ' + p for p in problems))
    person.press(*QUIT)
    expect_exit(person, 'ソフトの終了')


def picture_size(path):
    out = subprocess.run(['identify', '-format', '%wx%h', path], capture_output=True, text=True).stdout
    return out.strip()


@scenario('pictures')
def pictures(desk, scale):
    person = desk.velmora()
    window = person.wait_window()
    # The pointer rests beside the window, so no tip covers the pictures;
    # the icon's menu opens there.
    right, bottom = person.on_screen(window.x + window.width, window.y + window.height)
    xinput.move(right + 40, bottom + 40)
    designed = f'{int(399 * scale + 0.5)}x{int(214 * scale + 0.5)}'
    for number, page in enumerate(PAGES, 1):
        person.select_page(page)
        pause(0.5)
        path = person.picture(f'page{number}', person.window())
        expect_eq(picture_size(path), designed, f'page {number}: the designed size at this scale')
    person.select_page(PAGES[0])
    _at, box = ask(person)
    pause(0.5)
    path = person.picture('question', box.node, frame=True)
    expect(picture_size(path) != '', f'the question with its title bar: {picture_size(path)}')
    menu = person.open_icon_menu('left')
    pause(0.5)
    path = person.picture('menu', menu.node)
    log(f'the icon\'s menu: {menu.describe()}, {picture_size(path)}')
    close_menu()
    person.answer(box, NO)
    expect_exit(person, 'after いいえ')
