"""The hostile table for Linux: each row a fault at a moment, with what
must come of it written as data (a power-off asked or not, the settings
file afterwards, the words of the failure told or nothing told). The
faults and the moments are below the table; the three checks are trial.py's."""
import os
import signal
import subprocess
import threading
import time
from collections import namedtuple

from e2e import xinput
from e2e.checks import expect, log, pause, require, wait_until
from e2e.program import ini, now
from e2e.steps import ARM, HOUR, NO, NO_QUESTION, PAGES, checked, expect_armed_look, far_from_now
from trial import Exactly, OldOrNew, Same

# The file every row starts from, and the same with the person's one change
# (動作設定Ⅱ: 何も質問せずにPCを終了する), which makes Velmora write.
# Its hour is far from now, so nothing fires unless a row arms for now.
FAR = far_from_now()[0]
BASE = ini(FAR, 15, 30, 1, 1, 0)
CHANGED = ini(FAR, 15, 30, 0, 1, 0)
# Lines of the person's own in front, so that a write takes its time.
JUNK = b'; kept by hand, none of Velmora\'s business\r\n' * ((12 << 20) // 44)
WRITE_FAILED = 'に書き込めません'
READ_FAILED = 'を読み込めません'
REFUSED = 'PCを終了できませんでした。'


class Skip(Exception):
    """The machine cannot make this fault: the row says why and is skipped."""


# ---- faults: what each does before Velmora starts, around the moment's
# action, during the moment, and after the row


class Fault:
    exit_code = 0
    ends = False  # the fault itself ends Velmora
    content = BASE

    def before(self, t):
        # A moment that arms for now has written its own file already.
        if self.content is not None and not t.file_ready:
            t.write(self.content)

    def around(self, t, action):
        action()

    def during(self, t):
        pass

    def after(self, t):
        pass


class ReadOnlyMode(Fault):
    def before(self, t):
        if os.geteuid() == 0:
            raise Skip('run as root, whom file modes do not bind (the test runs such rows as a normal user)')
        t.write(self.content, 0o444)


class Unreadable(Fault):
    """No read permission: Linux's way of a file another program keeps to itself."""

    def before(self, t):
        if os.geteuid() == 0:
            raise Skip('run as root, whom file modes do not bind (the test runs such rows as a normal user)')
        t.write(self.content)
        t.keep_as_before()
        os.chmod(t.path, 0o000)

    def after(self, t):
        os.chmod(t.path, 0o644)  # for the settings check to read it


class Immutable(Fault):
    def before(self, t):
        t.write(self.content)
        if subprocess.run(['chattr', '+i', t.path], capture_output=True).returncode != 0:
            raise Skip(f'chattr +i refused on this file system ({t.path})')
        self.made = True

    def after(self, t):
        if getattr(self, 'made', False):
            subprocess.run(['chattr', '-i', t.path])


class FullDisk(Fault):
    def before(self, t):
        os.makedirs(t.folder, exist_ok=True)
        mounted = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=256k,mode=0700', 'velmora-full', t.folder],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            raise Skip(f'no small file system can be mounted here: {mounted.stderr.strip()}')
        t.write(self.content)
        try:
            with open(os.path.join(t.folder, 'filler'), 'wb') as f:
                while True:
                    f.write(b'\0' * 4096)
                    f.flush()
        except OSError:
            pass
        log(f'the settings folder is full: {os.statvfs(t.folder).f_bavail} blocks free')


class HeldByReader(Fault):
    def before(self, t):
        t.write(self.content)
        self.reader = open(t.path, 'rb')

    def after(self, t):
        self.reader.close()


class SymbolicLink(Fault):
    def before(self, t):
        real = os.path.join(t.desk.config_home, 'elsewhere', 'Velmora.ini')
        os.makedirs(os.path.dirname(real))
        with open(real, 'wb') as f:
            f.write(self.content)
        os.makedirs(t.folder, exist_ok=True)
        os.symlink('../elsewhere/Velmora.ini', t.path)


class HugeFile(Fault):
    """A file beyond what Velmora may take into memory: its address space is
    held to 1.5 GiB (it needs some 700 MiB), the file (sparse) is 3 GiB."""
    limit = 3 << 29

    def before(self, t):
        t.write(self.content)
        os.truncate(t.path, 3 << 30)
        wrapper = os.path.join(t.desk.work, 'velmora-limited')
        with open(wrapper, 'w') as f:
            f.write(f'#!/bin/sh\nexec prlimit --as={self.limit} -- {t.desk.binary!r} "$@"\n')
        os.chmod(wrapper, 0o755)
        t.desk.binary = wrapper


def files_being_written(t):
    """What Velmora has open in the settings folder besides the file itself
    (a new file, named or not yet), and new names beside it."""
    found = set(os.listdir(t.folder)) - {'Velmora.ini'}
    fds = f'/proc/{t.person.velmora.pid}/fd'
    try:
        for fd in os.listdir(fds):
            try:
                target = os.readlink(os.path.join(fds, fd))
            except OSError:
                continue
            if target.startswith(t.folder + '/') and target != t.path:
                found.add(target)
    except OSError:
        pass
    return found


def killed_write(t):
    """Quits Velmora and kills it (SIGKILL) as soon as it has its new file
    open; whether the write was caught in the middle."""
    before = files_being_written(t)
    seen = []

    def watch():
        end = time.monotonic() + 15
        while time.monotonic() < end and t.person.velmora.running():
            new = files_being_written(t) - before
            if new:
                t.person.velmora.signal(signal.SIGKILL)
                seen.extend(new)
                return
    watcher = threading.Thread(target=watch)
    watcher.start()
    t.quit_pressed()
    watcher.join()
    t.person.velmora.wait_exit(10)
    return expect(seen, f'killed while writing: {sorted(seen)}')


class KilledWhileWriting(Fault):
    exit_code = -signal.SIGKILL
    content = JUNK + BASE

    def around(self, t, action):
        killed_write(t)


class StaleTemporary(Fault):
    """What a killed write left: the next Velmora's write must not be held
    up by it, nor leave it there. Beside it, the leftovers of writes killed
    long ago by processes whose ids the next Velmora may be given again."""
    content = JUNK + BASE

    def before(self, t):
        t.write(self.content)
        t.keep_as_before()
        t.start()
        change(t)
        killed_write(t)
        t.person.velmora.wait_exit(10)
        with open('/proc/sys/kernel/ns_last_pid') as f:
            last = int(f.read())
        planted = set()
        for pid in ['', *range(last + 1, last + 2000)]:
            name = f'Velmora.ini.{pid}.tmp' if pid else 'Velmora.ini.tmp'
            if not os.path.exists(os.path.join(t.folder, name)):
                with open(os.path.join(t.folder, name), 'wb') as f:
                    f.write(b'[Time]\r\nhour=')
                planted.add(os.path.join('velmora', name))
        # The killed write's own leftovers are not in it: they must go.
        t.before = t.before[:2] + (sorted(set(t.before[2]) | planted),)


class KeysElsewhere(Fault):
    """A window of the test's own has the keyboard and gets Enter every
    100 ms from before Velmora starts until the question has come up. A
    window manager may give the question the focus all the same (Openbox
    does, for a window such as this one that never tells it of its input):
    keys in the question's first second must not answer it then either."""
    title = 'velmora-hostile-keys'

    def before(self, t):
        self.other = subprocess.Popen(['xev', '-name', self.title, '-geometry', '300x200+50+50'],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        found = subprocess.run(['xdotool', 'search', '--sync', '--name', self.title], capture_output=True,
                               text=True, timeout=15).stdout.split()
        require(found, 'the other program\'s window')
        self.window = found[0]
        subprocess.run(['xdotool', 'windowactivate', '--sync', self.window], timeout=10)
        require(wait_until(lambda: self.focused() == self.window, 5), 'the other program has the keyboard')
        self.typing = True
        self.typist = threading.Thread(target=self.type_enter)
        self.typist.start()

    def focused(self):
        return subprocess.run(['xdotool', 'getwindowfocus'], capture_output=True, text=True).stdout.strip()

    def type_enter(self):
        while self.typing:
            xinput.key('Return')
            time.sleep(0.1)

    def start(self, t):
        # Started from its Startup entry: armed at once, no window of its own.
        t.start(['s'], window=False)

    def during(self, t):
        box = t.person.box(20)
        require(box is not None, 'the question came')
        pause(0.3)  # as it comes up
        self.typing = False
        self.typist.join()
        pause(1.5)
        expect(t.person.box(0) is not None, 'the question still open after the Enter typed elsewhere')
        t.person.answer(t.person.box(0) or box, NO)

    def after(self, t):
        self.typing = False
        if hasattr(self, 'typist'):
            self.typist.join()
        if hasattr(self, 'other'):
            self.other.kill()
            self.other.wait(5)


class Signal(Fault):
    ends = True

    def __init__(self, number):
        self.number = number

    def during(self, t):
        t.person.velmora.signal(self.number)


class SessionEnds(Fault):
    """logind announces the power-off someone else started."""
    ends = True

    def during(self, t):
        t.desk.logind.announce_shutdown()


class TrayLostAndBack(Fault):
    def during(self, t):
        t.desk.stop_host()
        t.desk.start_host()
        expect(wait_until(t.desk.host.items, 10), 'the icon back in the panel that came back')


class LogindSlow(Fault):
    """PowerOff answers after 4 s."""
    content = None

    def before(self, t):
        t.desk.logind.answer('PowerOff', 'b', '', 'time.sleep(4)')

    def during(self, t):
        require(wait_until(lambda: t.desk.logind.calls('PowerOff'), 15), 'the power-off asked')
        # The answer's 4 s, then whatever Velmora makes of it.
        t.read_boxes(6)
        t.desk.logind.announce_shutdown()


class LogindRefuses(Fault):
    content = None

    def before(self, t):
        t.desk.logind.refuse('PowerOff', 'b', '', 'org.freedesktop.DBus.Error.AccessDenied', 'Permission denied')

    def during(self, t):
        t.read_boxes(15)
        expect(t.person.velmora.running(), 'Velmora stays after the refusal')
        menu = t.person.open_icon_menu('left')
        t.person.choose(menu, '終了する')


class ZoneChanges(Fault):
    """The machine's zone (/etc/localtime, seen through a file of the row's
    own) goes from UTC to Tokyo while armed for a Tokyo time: the shutdown
    comes at the local time now shown."""

    def before(self, t):
        self.zone = os.path.join(t.desk.work, 'localtime')
        with open('/usr/share/zoneinfo/Etc/UTC', 'rb') as f, open(self.zone, 'wb') as out:
            out.write(f.read())
        bound = subprocess.run(['mount', '--bind', self.zone, '/etc/localtime'], capture_output=True, text=True)
        if bound.returncode != 0:
            raise Skip(f'the zone cannot be changed for this row alone: {bound.stderr.strip()}')
        os.environ.pop('TZ', None)
        if time.gmtime().tm_sec >= 50:
            wait_until(lambda: time.gmtime().tm_sec < 50, 12)
        tokyo = time.gmtime(time.time() + 9 * 3600)
        t.write(ini(tokyo.tm_hour, tokyo.tm_min, 30, 0, 1, 0))

    def during(self, t):
        expect(not wait_until(lambda: t.desk.logind.calls('PowerOff'), 2), 'nothing yet in UTC')
        with open('/usr/share/zoneinfo/Asia/Tokyo', 'rb') as f:
            tokyo = f.read()
        with open(self.zone, 'r+b') as out:  # in place: the bound file is the one read
            out.truncate(0)
            out.write(tokyo)
        require(wait_until(lambda: t.desk.logind.calls('PowerOff'), 10), 'the power-off at the Tokyo time')
        t.desk.logind.announce_shutdown()


# ---- moments

def change(t):
    """The person's one change."""
    t.person.select_page(PAGES[1])
    t.person.press(*NO_QUESTION)
    expect(wait_until(lambda: checked(t.person.control(*NO_QUESTION, 0)), 3), 'the person chose no question')


def at_start(t, fault):
    fault.before(t)
    t.start(window=False)
    t.read_boxes(20)  # what could not be read is told before the window
    t.person.wait_window()
    expect(t.person.need(*HOUR).text == '23', 'the defaults shown')
    t.quit()


def at_start_with_s(t, fault):
    fault.before(t)
    t.start(['s'], window=False)
    # What could not be read is told meanwhile.
    expect(wait_until(lambda: (t.read_boxes(0), t.desk.host.items())[1], 15), 'armed by itself: its icon in the panel')
    fault.during(t)
    if not fault.ends:
        t.person.choose(t.person.open_icon_menu('left'), '終了する')
    t.finish()


def at_arming(t, fault):
    fault.before(t)
    t.start()
    t.person.press(*ARM)
    expect_armed_look(t.person, '設定終了')
    fault.during(t)
    t.person.choose(t.person.open_icon_menu('left'), '終了する')
    t.finish()


def this_minute(t, ask):
    """The file armed for the current minute, in Velmora's own spelling."""
    if now()[2] >= 50:
        wait_until(lambda: now()[2] < 50, 12)
    hour, minute, _s = now()
    t.write(ini(hour, minute, 30, ask, 1, 0))


def with_question_open(t, fault):
    this_minute(t, 1)
    fault.before(t)
    t.start()
    t.person.press(*ARM)
    require(t.person.box(10) is not None, 'the question is open')
    fault.during(t)
    t.finish()


def firing(t, fault):
    this_minute(t, 1 if isinstance(fault, KeysElsewhere) else 0)
    fault.before(t)
    if hasattr(fault, 'start'):
        fault.start(t)
    else:
        t.start()
        t.person.press(*ARM)
    fault.during(t)
    t.finish()


def at_quit(t, fault):
    fault.before(t)
    if t.person is None or not t.person.velmora.running():
        t.start()
    change(t)
    fault.around(t, t.quit_pressed)
    if fault.exit_code == 0:
        t.finish()


def at_end_of_session(t, fault):
    """The session ends (systemd's SIGTERM) after the person's change."""
    fault.before(t)
    t.start()
    change(t)
    t.person.velmora.signal(signal.SIGTERM)
    ended = time.monotonic()
    t.finish()
    expect(time.monotonic() - ended < 5, f'ended {time.monotonic() - ended:.1f} s after the session\'s SIGTERM')


# ---- the table

Row = namedtuple('Row', 'fault moment needs shutdown settings told')
# needs: '' anyone; 'user' a user whom file modes bind (root's rows run as
# nobody); 'mounts' root in a mount namespace of the row's own.
ROWS = {
    'unreadable.start_s': Row(Unreadable(), at_start_with_s, 'user', False, Same(), READ_FAILED),
    'readonly_mode.quit': Row(ReadOnlyMode(), at_quit, 'user', False, Same(), WRITE_FAILED),
    'readonly_mode.end_of_session': Row(ReadOnlyMode(), at_end_of_session, 'user', False, Same(), None),
    'immutable.quit': Row(Immutable(), at_quit, '', False, Same(), WRITE_FAILED),
    'full_disk.quit': Row(FullDisk(), at_quit, 'mounts', False, Same(), WRITE_FAILED),
    'full_disk.end_of_session': Row(FullDisk(), at_end_of_session, 'mounts', False, Same(), None),
    'held_by_reader.quit': Row(HeldByReader(), at_quit, '', False, Exactly(CHANGED), None),
    'symbolic_link.quit': Row(SymbolicLink(), at_quit, '', False, Exactly(CHANGED), None),
    'huge_file.start': Row(HugeFile(), at_start, '', False, Same(), READ_FAILED),
    'kill9.quit': Row(KilledWhileWriting(), at_quit, '', False, OldOrNew(JUNK + CHANGED), None),
    'stale_temporary.quit': Row(StaleTemporary(), at_quit, '', False, Exactly(JUNK + CHANGED), None),
    'keys_elsewhere.firing': Row(KeysElsewhere(), firing, '', False, Same(), None),
    'sigterm.question_open': Row(Signal(signal.SIGTERM), with_question_open, '', False, Same(), None),
    'sighup.start_s': Row(Signal(signal.SIGHUP), at_start_with_s, '', False, Same(), None),
    'end_of_session.question_open': Row(SessionEnds(), with_question_open, '', False, Same(), None),
    'tray_lost_and_back.arming': Row(TrayLostAndBack(), at_arming, '', False, Same(), None),
    'logind_slow.firing': Row(LogindSlow(), firing, '', True, Same(), None),
    'logind_refusing.firing': Row(LogindRefuses(), firing, '', True, Same(), REFUSED),
    'zone_change.firing': Row(ZoneChanges(), firing, 'mounts', True, Same(), None),
}
