"""The moment comes: the question, the power-off asked of logind, its
refusals, the countdown, and the end of the session."""
import calendar
import os
import shlex
import shutil
import signal
import threading
import time

from . import xinput
from .checks import expect, expect_eq, log, pause, require, wait_until
from .program import ini, write_settings
from .steps import (ARM, ASK_FIRST, HOUR, MINUTE, NO, OK, PAGES, YES, arm_for_this_minute, ask, checked,
                    clock_caption, close_menu, expect_armed_look, expect_exit, expect_no_power_off,
                    expect_question, expect_settings, private_mounts, scenario)
from .screen import descendants
from .typing import (TypingTarget, active_window, boot_ms, box_window, expect_over_without_keyboard,
                     keyboard_window, takes_keyboard)


@scenario('question_no')
def question_no(desk, scale):
    person = desk.velmora()
    person.wait_window()
    (hour, minute), box = ask(person)
    expect(not person.window_shown(), 'armed: the window is hidden while asking')
    expect(desk.host.items(), 'armed: the icon is in the panel while asking')
    expect_eq(desk.host.tip(), 'Velmora', 'the icon\'s tip')
    # It came up leaving the keyboard where it was; past its first second
    # the person gives it the keyboard with a click on its text.
    ident = box_window(person, box)
    require(wait_until(lambda: takes_keyboard(ident), 5), 'the question takes the keyboard after its first second')
    person.click(next(p for p in descendants(box.node) if p.role == 'label' and p.name))
    expect(wait_until(lambda: keyboard_window() == ident, 5), 'a click on the question gives it the keyboard')
    # Nothing but its two buttons answers it: Esc leaves it there. N is いいえ.
    person.keys('Escape')
    pause(0.5)
    expect(person.box(0) is not None, 'Esc leaves the question open')
    person.keys('n')
    expect(person.no_box(), 'the N key answered いいえ')
    expect_exit(person, 'after いいえ')
    expect_settings(person, ini(hour, minute, 30, 1, 1, 0), 'written on the way out')
    expect_no_power_off(desk, 'after いいえ')


def shutdown(desk, ask_first):
    # Spelled otherwise than Velmora writes it, so the write shows.
    write_settings(desk.config_home, '[Time]\r\nExitTimer=$1E\r\n' if ask_first else
                   '[Time]\r\nExitTimer=$1E\r\n[Option]\r\nmode1=$0\r\n')
    person = desk.velmora()
    person.wait_window()
    person.select_page(PAGES[1])
    expect_eq(checked(person.need(*ASK_FIRST)), ask_first, 'asks first' if ask_first else 'mode1=$0: no question')
    person.select_page(PAGES[0])
    if ask_first:
        (hour, minute), box = ask(person)
        person.answer(box, YES)
    else:
        hour, minute = arm_for_this_minute(person)
    asked = []

    def powered_off():
        if person.screen.boxes(person.velmora.pid):
            asked.append(True)
        return desk.logind.calls('PowerOff')
    calls = wait_until(powered_off, 10)
    if not ask_first:
        expect(not asked, 'no box before the power-off')
    expect_eq(calls, [('PowerOff', [True])], 'one PowerOff(interactive=true) asked of logind')
    methods = [name for name, _args in desk.logind.calls()]
    expect({'CanPowerOff', 'PowerOff'} <= set(methods) and methods.index('CanPowerOff') < methods.index('PowerOff'),
           f'CanPowerOff asked first: {methods}')
    expect(person.velmora.running(), 'Velmora waits for the system to end it')
    return person, hour, minute


@scenario('shutdown_after_yes')
def shutdown_after_yes(desk, scale):
    person, hour, minute = shutdown(desk, ask_first=True)
    # logind announces the power-off: Velmora ends through its close.
    desk.logind.announce_shutdown()
    expect_exit(person, 'logind\'s PrepareForShutdown')
    # The line that was there keeps its place.
    expect_settings(person, f'[Time]\r\nExitTimer=30\r\nhour={hour}\r\nminute={minute}\r\n'
                    '[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n'.encode(), 'written on the way out')
    expect_eq(len(desk.logind.calls('PowerOff')), 1, 'still one PowerOff after the end')


@scenario('shutdown_without_question')
def shutdown_without_question(desk, scale):
    person, hour, minute = shutdown(desk, ask_first=False)
    # The session ends the way systemd ends it: SIGTERM.
    person.velmora.signal(15)
    expect_exit(person, 'SIGTERM after the power-off request')
    expect_settings(person, f'[Time]\r\nExitTimer=30\r\nhour={hour}\r\nminute={minute}\r\n'
                    '[Option]\r\nmode1=0\r\nmode2=1\r\ntray=0\r\n'.encode(), 'written on the way out')
    expect_eq(len(desk.logind.calls('PowerOff')), 1, 'still one PowerOff after the end')

@scenario('countdown')
def countdown(desk, scale):
    write_settings(desk.config_home, '[Time]\r\nExitTimer=1\r\n[Option]\r\nmode2=0\r\n')
    person = desk.velmora()
    person.wait_window()
    person.press(*ARM)
    armed = time.monotonic()
    expect_armed_look(person, 'armed for 1 minute')
    menu = person.open_icon_menu('left')
    expect_eq(menu.describe(), '残り1分 (grey) | ---- | 再設定 | 終了する', 'the menu after arming')
    close_menu()
    # The count goes by the minutes of the uptime clock: the first one may be short.
    box = person.box(62 - (time.monotonic() - armed))
    log(f'the question came {time.monotonic() - armed:.0f} s after arming')
    require(expect_question(box), 'the one-minute countdown fired within a minute')
    expect_eq(person.host_menu(), '残り0分 (grey) | ---- | 再設定 | 終了する', 'the panel\'s menu kept current')
    person.answer(box, NO)
    expect_exit(person, 'after いいえ')
    # The lines that were there keep their places.
    expect_settings(person, b'[Time]\r\nExitTimer=1\r\nhour=23\r\nminute=59\r\n[Option]\r\nmode2=0\r\nmode1=1\r\ntray=0\r\n',
                    'written on the way out')
    expect_no_power_off(desk, 'after いいえ')

class Typist(threading.Thread):
    """Enter every 100 ms through the X server, to whichever window has the keyboard."""

    def __init__(self):
        super().__init__(daemon=True)
        self.sent = 0
        self.done = threading.Event()

    def run(self):
        while not self.done.wait(0.1):
            xinput.key('Return')
            self.sent += 1

    def stop(self):
        self.done.set()
        self.join(5)
        return self.sent


@scenario('enter_elsewhere_while_asking')
def enter_elsewhere_while_asking(desk, scale):
    """Enter typed into another program every 100 ms while the question comes
    up: it shows over that program, the keys stay its own and none answers
    it; a click on いいえ then ends Velmora."""
    write_settings(desk.config_home, '[Time]\r\nExitTimer=1\r\n[Option]\r\nmode1=1\r\nmode2=0\r\n')
    target = TypingTarget(desk)
    # The countdown counts the minutes of the uptime clock: started 8 to 25
    # seconds before one ends, a countdown of one minute fires then.
    wait_until(lambda: 8000 <= 60000 - boot_ms() % 60000 <= 25000, 60, 0.2)
    person = desk.velmora(['s'])
    require(wait_until(lambda: desk.host.items() and not person.window_shown(), 15),
            'started with s: armed, its icon in the panel, no window')
    # Its window showed for a moment on the way: the person clicks back into their own.
    require(target.take_keyboard(), 'the person works in the other window')
    before = target.enters()
    typist = Typist()
    typist.start()
    lost_to, box, box_at = None, None, None
    end = time.monotonic() + 45
    while time.monotonic() < end:
        if lost_to is None and not target.has_keyboard():
            lost_to = active_window()
        if box is None and (box := person.box(0)) is not None:
            box_at = time.monotonic()
        # Past the box's first second, by a good margin.
        if (box and time.monotonic() - box_at >= 2.5) or not person.velmora.running() or desk.logind.calls('PowerOff'):
            break
        pause(0.05)
    sent = typist.stop()
    log(f'{sent} Enter keys sent')
    expect(person.velmora.running() and not desk.logind.calls('PowerOff'),
           'no key answered the question: Velmora runs, no PowerOff asked')
    require(expect_question(box), 'the question came')
    expect(lost_to is None, f'the window typed into kept the keyboard; it went to {lost_to or 0:#x}')
    expect(wait_until(lambda: target.enters() - before >= sent, 3),
           f'every Enter reached the window typed into: {target.enters() - before} of {sent}')
    expect(person.box(0) is not None, 'the question is still open')
    expect_over_without_keyboard(person, box, target, 'the question')
    person.picture_of_screen('question_over_other_program', *target.place())
    person.answer(box, NO)
    expect_exit(person, 'a click on いいえ')
    expect_settings(person, b'[Time]\r\nExitTimer=1\r\nhour=23\r\nminute=59\r\n[Option]\r\nmode1=1\r\nmode2=0\r\ntray=0\r\n',
                    'written on the way out')
    expect_no_power_off(desk, 'a click on いいえ')


@scenario('logind_refusal')
def logind_refusal(desk, scale):
    def refuse_power_off(error, message):
        return lambda: desk.logind.refuse('PowerOff', 'b', '', error, message)

    rows = [
        (refuse_power_off('org.freedesktop.DBus.Error.AccessDenied', 'Permission denied'),
         'org.freedesktop.DBus.Error.AccessDenied: Permission denied', True),
        (refuse_power_off('org.freedesktop.DBus.Error.InteractiveAuthorizationRequired',
                          'Interactive authentication required.'),
         'org.freedesktop.DBus.Error.InteractiveAuthorizationRequired: Interactive authentication required.', True),
        (lambda: desk.logind.answer('CanPowerOff', '', 's', 'ret = "no"'),
         'org.freedesktop.login1.Manager.CanPowerOff: no (this user may not power off the system)', False),
        (lambda: desk.logind.stop(), 'no login manager on the system bus (', False),
    ]
    for refuse, reason, power_off_asked in rows:
        log(f'-- {reason}')
        shutil.rmtree(desk.config_home, ignore_errors=True)
        write_settings(desk.config_home, '[Option]\r\nmode1=0\r\n')
        if desk.logind.running():
            desk.logind.clear_calls()
        refuse()
        person = desk.velmora()
        person.wait_window()
        hour, minute = arm_for_this_minute(person)
        box = person.box(10)
        if not expect(box is not None, 'the refusal told in a box'):
            person.velmora.stop()
            continue
        text = 'Windowsを終了できませんでした。\n' + reason
        expect(box.caption == 'Velmora' and box.text.startswith(text) and box.labels == [OK],
               f'the box: {box.caption!r} {box.text!r} {box.labels}')
        if desk.logind.running():
            expect_eq(desk.logind.calls('PowerOff'), [('PowerOff', [True])] if power_off_asked else [],
                      'what was asked of logind')
        person.answer(box, OK)
        pause(0.5)
        expect(person.velmora.running() and not person.window_shown(), 'Velmora stays, behind its icon')
        menu = person.open_icon_menu('left')
        expect_eq(menu.describe(), f'{clock_caption(hour, minute)} (grey) | ---- | 再設定 | 終了する',
                  'the menu after the refusal')
        person.choose(menu, '終了する')
        expect_exit(person, '終了する')


@scenario('signal_while_armed')
def signal_while_armed(desk, scale):
    # Counting down 45 minutes, with no icon: nothing shows until the end.
    text = '[Time]\r\nhour=$07\r\nminute=5\r\nExitTimer=$2D\r\n[Option]\r\nmode1=1\r\nmode2=0\r\ntray=1\r\n'
    for name, number in (('SIGTERM', signal.SIGTERM), ('SIGHUP', signal.SIGHUP), ('SIGINT', signal.SIGINT)):
        log(f'-- {name}')
        write_settings(desk.config_home, text)
        person = desk.velmora(['s'])
        pause(2)
        expect(person.window() is None and person.screen.application(person.velmora.pid) is not None,
               'started armed: running, no window')
        expect(not desk.host.items() and person.indicator(0) is None, 'no icon anywhere (tray=1)')
        person.velmora.signal(number)
        expect_exit(person, name)
        expect_settings(person, ini(7, 5, 45, 1, 0, 1), f'{name}: written in plain numbers')
        expect_no_power_off(desk, name)


@scenario('zone_change')
def zone_change(desk, scale):
    """The system's time zone changes while armed in clock mode, as a
    desktop's time settings change it (the zone file replaced): the moment
    comes at the local time the new zone shows."""
    zone = os.path.join(desk.work, 'localtime')
    shutil.copyfile('/usr/share/zoneinfo/Etc/UTC', zone)
    wrapper = private_mounts(f'unset TZ && mount --bind {shlex.quote(zone)} /etc/localtime')
    if wrapper is None:
        log('not tried: the zone file cannot be replaced for Velmora alone')
        return
    person = desk.velmora(wrapper=wrapper)
    person.wait_window()
    # Room for arming, a look and the change within one minute.
    if time.gmtime().tm_sec > 40:
        wait_until(lambda: time.gmtime().tm_sec < 5, 25)
    tokyo = time.gmtime(time.time() + 9 * 3600)
    hour, minute = tokyo.tm_hour, tokyo.tm_min
    person.type_into(*HOUR, str(hour))
    person.type_into(*MINUTE, str(minute))
    person.press(*ARM)
    expect_armed_look(person, f'armed for {hour}:{minute:02}, Tokyo\'s time now')
    expect(person.box(2) is None, 'in UTC that time is nine hours away: no question')
    menu = person.open_icon_menu('left')
    expect_eq(menu.describe(), f'{clock_caption(hour, minute)} (grey) | ---- | 再設定 | 終了する', 'the menu')
    close_menu()
    with open('/usr/share/zoneinfo/Asia/Tokyo', 'rb') as source, open(zone, 'wb') as target:
        target.write(source.read())
    changed = calendar.timegm((2001, 1, 1, 0, 0, 0))
    os.utime(zone, (changed, changed))
    log(f'the zone is Tokyo\'s from {time.strftime("%H:%M:%S", time.gmtime())} UTC')
    box = person.box(5)
    require(expect_question(box), 'the moment came in the new zone')
    person.answer(box, NO)
    expect_exit(person, 'after いいえ')
    expect_no_power_off(desk, 'after いいえ')
