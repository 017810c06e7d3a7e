"""The desktop's services a scenario starts on its private buses: the
accessibility bus, logind and the notification server (python3-dbusmock's
templates, which record each call), and a notification-area host of the
tests' own."""
import json
import os
import signal
import subprocess

import dbus

from .checks import wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.normpath(os.path.join(HERE, '..', '..'))
PYTHON = '/usr/bin/python3'  # Debian's, for python3-dbus, python3-gi and dbusmock

LOGIND = 'org.freedesktop.login1'
LOGIND_PATH = '/org/freedesktop/login1'
MANAGER = 'org.freedesktop.login1.Manager'
MOCK = 'org.freedesktop.DBus.Mock'
WATCHER = 'org.kde.StatusNotifierWatcher'
HOST_CONTROL = 'org.velmora.test.Host'
NOTIFICATIONS = 'org.freedesktop.Notifications'
NOTIFICATIONS_PATH = '/org/freedesktop/Notifications'


def has_owner(bus, name):
    try:
        return bool(bus.name_has_owner(name))
    except dbus.exceptions.DBusException:
        return False


class Service:
    """A process of ours, ended by its own id when the scenario is done."""

    def __init__(self, what, command, log_path):
        self.what = what
        self._log = open(log_path, 'ab')
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self._log,
                                        stderr=subprocess.STDOUT)

    def running(self):
        return self.process.poll() is None

    def stop(self):
        if self.running():
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)
        self._log.close()

    def wait_for_name(self, bus, name, timeout=15):
        if not wait_until(lambda: has_owner(bus, name) or not self.running(), timeout) or not has_owner(bus, name):
            raise RuntimeError(f'{self.what} did not come up on the bus as {name}')


class AccessibilityBus(Service):
    """at-spi2-core's bus, which programs started with accessibility on
    find through the session bus (or the X root window) and report to."""

    def __init__(self, log_path):
        super().__init__('the accessibility bus', ['/usr/libexec/at-spi-bus-launcher', '--launch-immediately'],
                         log_path)
        self.wait_for_name(dbus.SessionBus(), 'org.a11y.Bus')
        bus = dbus.SessionBus().get_object('org.a11y.Bus', '/org/a11y/bus')
        self.address = str(bus.GetAddress(dbus_interface='org.a11y.Bus'))


class Logind(Service):
    """logind as dbusmock's template on the private system bus: CanPowerOff
    answers yes, PowerOff does nothing but is recorded."""

    def __init__(self, log_path, parameters=None):
        command = [PYTHON, '-m', 'dbusmock', '--system', '--template', 'logind']
        if parameters:
            command += ['-p', json.dumps(parameters)]
        super().__init__('the logind mock', command, log_path)
        self.wait_for_name(dbus.SystemBus(), LOGIND)

    def _mock(self):
        return dbus.Interface(dbus.SystemBus().get_object(LOGIND, LOGIND_PATH), MOCK)

    def calls(self, method=None):
        """The recorded calls as (method, [arguments]), oldest first."""
        found = []
        for _stamp, name, arguments in self._mock().GetCalls():
            if method is None or str(name) == method:
                found.append((str(name), [a for a in arguments]))
        return found

    def clear_calls(self):
        self._mock().ClearCalls()

    def answer(self, method, in_signature, out_signature, code):
        """From now on the method runs the given Python code (dbusmock's)."""
        self._mock().AddMethod(MANAGER, method, in_signature, out_signature, code)

    def refuse(self, method, in_signature, out_signature, error, message):
        """From now on the method raises the D-Bus error."""
        self.answer(method, in_signature, out_signature,
                    f'raise dbus.exceptions.DBusException({message!r}, name={error!r})')

    def announce_shutdown(self):
        """logind's PrepareForShutdown(true), sent as a real power-off starts."""
        self._mock().EmitSignal(MANAGER, 'PrepareForShutdown', 'b', [dbus.Boolean(True)])


class NotificationHost(Service):
    """tests/linux/sni_host.py: a StatusNotifierWatcher with a host behind
    it (or none, with_host=False), driven over its /Control object."""

    def __init__(self, log_path, with_host=True):
        command = [PYTHON, os.path.join(TESTS, 'linux', 'sni_host.py')] + ([] if with_host else ['--no-host'])
        super().__init__('the notification-area host', command, log_path)
        self.wait_for_name(dbus.SessionBus(), WATCHER)

    def _control(self):
        return dbus.Interface(dbus.SessionBus().get_object(WATCHER, '/Control'), HOST_CONTROL)

    def items(self):
        try:
            return [str(i) for i in self._control().Items()]
        except dbus.exceptions.DBusException:
            return []

    def tip(self, item=0):
        return str(self._control().ToolTipTitle(dbus.UInt32(item)))

    def left_press(self, x, y, item=0):
        """What a panel sends for a press of the left button: Activate."""
        self._control().Activate(dbus.UInt32(item), dbus.Int32(x), dbus.Int32(y), timeout=20)

    def right_press(self, x, y, item=0):
        """A panel that leaves the menu to the item sends ContextMenu."""
        self._control().ContextMenu(dbus.UInt32(item), dbus.Int32(x), dbus.Int32(y), timeout=20)

    def menu(self, item=0):
        """The exported menu as the host would draw it: (id, label, enabled, kind)."""
        entries = json.loads(str(self._control().MenuLayout(dbus.UInt32(item), timeout=20)))
        return [(e['id'], e['label'], e['enabled'], e['type']) for e in entries if e['visible']]

    def click_menu(self, ident, item=0):
        self._control().MenuEvent(dbus.UInt32(item), dbus.Int32(ident), timeout=20)


class NotificationServer(Service):
    """The desktop's notification server as dbusmock's notification_daemon
    template on the private session bus, listing the given capabilities."""

    def __init__(self, log_path, capabilities='body actions'):
        command = [PYTHON, '-m', 'dbusmock', '--session', '--template', 'notification_daemon',
                   '-p', json.dumps({'capabilities': capabilities})]
        super().__init__('the notification server mock', command, log_path)
        self.wait_for_name(dbus.SessionBus(), NOTIFICATIONS)

    def _mock(self):
        return dbus.Interface(dbus.SessionBus().get_object(NOTIFICATIONS, NOTIFICATIONS_PATH), MOCK)

    def notices(self):
        """Each Notify call as a dict of its arguments, oldest first."""
        names = ('app_name', 'replaces_id', 'app_icon', 'summary', 'body', 'actions', 'hints', 'expire_timeout')
        return [dict(zip(names, arguments)) for _stamp, name, arguments in self._mock().GetCalls()
                if str(name) == 'Notify']

    def choose_action(self, notice_id, key):
        """What the server sends when the person presses a button on the notice."""
        self._mock().EmitSignal(NOTIFICATIONS, 'ActionInvoked', 'us', [dbus.UInt32(notice_id), key])
