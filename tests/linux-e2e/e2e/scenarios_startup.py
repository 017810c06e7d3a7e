"""The Startup entry: registered, told twice, removed, started as the
desktop starts it at the next log-in, and refused where it cannot work."""
import errno
import os
import shlex
import shutil
import subprocess

from gi.repository import Gio, GLib

from .checks import expect, expect_eq, log, pause, require, wait_until
from .program import Launched, ini, write_settings
from .steps import (OK, PAGES, QUIT, REGISTER, UNREGISTER, clock_caption, expect_exit, far_from_now,
                    private_mounts, scenario)


def autostart_entry(desk):
    return os.path.join(desk.config_home, 'autostart', 'Velmora.desktop')


def launch_as_the_desktop_does(entry):
    """Starts the entry through GLib's launcher, which starts autostart
    entries on many desktops; the pid of what it started."""
    info = Gio.DesktopAppInfo.new_from_filename(entry)
    require(info is not None, 'GLib reads the entry as a desktop entry')
    pids = []
    info.launch_uris_as_manager([], None, GLib.SpawnFlags.DO_NOT_REAP_CHILD, None, None,
                                lambda _info, pid, _data: pids.append(pid), None)
    require(len(pids) == 1, f'GLib started one program: {pids}')
    return pids[0]


@scenario('startup_entry')
def startup_entry(desk, scale):
    entry = autostart_entry(desk)
    person = desk.velmora()
    person.wait_window()
    person.select_page(PAGES[1])
    steps = [
        (REGISTER, 'スタートアップに登録しました', True),
        (REGISTER, 'すでに登録済みです', True),
        (UNREGISTER, 'スタートアップから削除しました', False),
        (UNREGISTER, 'スタートアップから削除しました', False),  # gone already is what was asked
        (REGISTER, 'スタートアップに登録しました', True),
    ]
    for button, message, there in steps:
        person.press(*button)
        box = person.box(5)
        if not expect(box is not None, f'{button[1]}: a box'):
            continue
        expect_eq((box.caption, box.text, box.labels), ('Velmora', message, [OK]), f'{button[1]}: the box')
        person.answer(box, OK)
        expect_eq(os.path.isfile(entry), there, f'{button[1]}: {entry} there')
    validated = subprocess.run(['desktop-file-validate', entry], capture_output=True, text=True)
    expect_eq((validated.returncode, validated.stdout + validated.stderr), (0, ''), 'desktop-file-validate')
    info = Gio.DesktopAppInfo.new_from_filename(entry)
    expect(info is not None and info.get_name() == 'Velmora', 'the entry is named Velmora')
    person.press(*QUIT)
    expect_exit(person, 'ソフトの終了')

    # The next log-in: the desktop starts the entry, and Velmora starts armed.
    hour, minute = far_from_now()
    write_settings(desk.config_home, ini(hour, minute, 30, 1, 1, 0))
    os.environ['XDG_CONFIG_HOME'] = desk.config_home
    os.environ['QT_LINUX_ACCESSIBILITY_ALWAYS_ON'] = '1'
    started = desk.adopt(Launched(launch_as_the_desktop_does(entry), desk.config_home, None))
    # GLib's small launcher goes first and then becomes the program.
    expect(wait_until(lambda: started.screen.application(started.velmora.pid), 15), 'what the entry started runs')
    expect_eq(started.velmora.command_line(), [desk.binary, 's'], 'the entry started this Velmora with s')
    expect(wait_until(desk.host.items, 10), 'started armed: the icon in the panel')
    pause(1)
    expect(not started.window_shown(), 'started armed: no window')
    menu = started.open_icon_menu('left')
    expect_eq(menu.describe(), f'{clock_caption(hour, minute)} (grey) | ---- | 再設定 | 終了する', 'armed at the saved time')
    started.choose(menu, '終了する')
    expect_exit(started, '終了する')


@scenario('startup_entry_refused')
def startup_entry_refused(desk, scale):
    """An entry that cannot work is told as not registered, every time, and
    nothing is left in its place."""
    entry = autostart_entry(desk)
    folder = os.path.dirname(entry)
    # A folder name in bytes that are not UTF-8, which no entry can hold.
    odd = os.path.join(os.fsencode(desk.work), b'\xff\xfe velmora')
    os.makedirs(odd)
    odd_binary = os.path.join(odd, b'velmora')
    shutil.copy2(os.fsencode(desk.binary), odd_binary)
    rows = [
        ('a program path that is not UTF-8', dict(binary=odd_binary),
         'プログラムのパスに UTF-8 でない文字が含まれています。'),
        ('a full disk', dict(wrapper=private_mounts(
            f'mkdir -p {shlex.quote(folder)} && mount -t tmpfs -o size=64k velmora-full {shlex.quote(folder)} && '
            f'{{ dd if=/dev/zero of={shlex.quote(folder)}/filler bs=4096 2>/dev/null; true; }}')),
         os.strerror(errno.ENOSPC)),
    ]
    for number, (what, start, reason) in enumerate(rows, 1):
        log(f'-- {what}')
        if start.get('wrapper', ()) is None:
            log('not tried: no small file system of Velmora\'s own here')
            continue
        person = desk.velmora(**start)
        person.wait_window()
        if 'wrapper' in start:
            expect(os.path.exists(person.velmora.own_view(os.path.join(folder, 'filler'))),
                   'Velmora\'s own view of its files is read here')
        person.select_page(PAGES[1])
        for attempt in ('first', 'again'):
            person.press(*REGISTER)
            box = person.box(5)
            if not expect(box is not None, f'{what}, {attempt}: a box'):
                break
            expect_eq((box.caption, box.text, box.labels),
                      ('Velmora', f'スタートアップに登録できませんでした。\n{entry}\n{reason}', [OK]),
                      f'{what}, {attempt}: not registered, and why')
            if attempt == 'first':
                person.picture(f'startup-refused-{number}', box.node, frame=True)
            person.answer(box, OK)
            left = [name for name in ('Velmora.desktop', 'Velmora.desktop.new')
                    if os.path.lexists(person.velmora.own_view(os.path.join(folder, name)))]
            expect_eq(left, [], f'{what}, {attempt}: nothing in the entry\'s place')
        person.press(*QUIT)
        expect_exit(person, 'ソフトの終了')
