"""The Startup entry: registered, told twice, removed, and started as the
desktop starts it at the next log-in."""
import os
import subprocess

from gi.repository import Gio, GLib

from .checks import expect, expect_eq, pause, require, wait_until
from .program import Launched, ini, write_settings
from .steps import (OK, PAGES, QUIT, REGISTER, UNREGISTER, clock_caption, expect_exit, far_from_now, scenario)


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
