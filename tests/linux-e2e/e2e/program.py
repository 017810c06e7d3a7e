"""Velmora started as a user starts it, from a settings folder of its own,
and what it leaves behind: its exit code, its settings file and its
Startup entry."""
import os
import signal
import subprocess
import time

from .checks import wait_until


class Velmora:
    def __init__(self, binary, config_home, log_path, arguments=(), environment=None, wrapper=()):
        self.binary = binary
        self.config_home = config_home
        self.log_path = log_path
        self.arguments = list(arguments)
        self.environment = dict(environment or {})
        # A command that ends by exec'ing the program it is given, so the
        # process is still Velmora's (private mounts, say).
        self.wrapper = list(wrapper)
        self.process = None
        self.code = None

    @property
    def settings_path(self):
        return os.path.join(self.config_home, 'velmora', 'Velmora.ini')

    def start(self):
        env = dict(os.environ)
        env.update({
            'XDG_CONFIG_HOME': self.config_home,
            # Qt reports to the accessibility bus only when asked to.
            'QT_LINUX_ACCESSIBILITY_ALWAYS_ON': '1',
            'QT_QPA_PLATFORM': 'xcb',
        })
        env.update(self.environment)
        with open(self.log_path, 'ab') as log:
            self.process = subprocess.Popen([*self.wrapper, self.binary, *self.arguments], env=env,
                                            stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=subprocess.STDOUT)
        return self

    @property
    def pid(self):
        return self.process.pid

    def own_view(self, path):
        """A path as this Velmora sees it, in its own mounts."""
        return f'/proc/{self.pid}/root{path}'

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout=10):
        """The exit code, or None while it still runs."""
        ended = wait_until(lambda: not self.running(), timeout)
        if not ended:
            return None
        self.code = self.process.returncode
        return self.code

    def signal(self, number):
        self.process.send_signal(number)

    def stop(self):
        """After the scenario: whatever is left of it goes."""
        if self.running():
            self.process.send_signal(signal.SIGKILL)
            self.process.wait(5)

    def settings(self):
        """The settings file's bytes, None when there is none."""
        try:
            with open(self.settings_path, 'rb') as f:
                return f.read()
        except (FileNotFoundError, NotADirectoryError, IsADirectoryError):
            return None


def ini(hour, minute, exit_timer, mode1, mode2, tray):
    """The file as Velmora writes it: CR LF, the keys in their order."""
    return (f'[Time]\r\nhour={hour}\r\nminute={minute}\r\nExitTimer={exit_timer}\r\n'
            f'[Option]\r\nmode1={mode1}\r\nmode2={mode2}\r\ntray={tray}\r\n').encode()


def write_settings(config_home, text):
    folder = os.path.join(config_home, 'velmora')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'Velmora.ini'), 'wb') as f:
        f.write(text.encode() if isinstance(text, str) else text)


def now():
    t = time.localtime()
    return t.tm_hour, t.tm_min, t.tm_sec


class Launched(Velmora):
    """A Velmora that something else started for us (the desktop's launcher),
    a child of this process all the same."""

    def __init__(self, pid, config_home, log_path):
        super().__init__(None, config_home, log_path)
        self._pid = pid
        self._status = None

    @property
    def pid(self):
        return self._pid

    def running(self):
        if self._status is None:
            done, status = os.waitpid(self._pid, os.WNOHANG)
            if done:
                self._status = os.waitstatus_to_exitcode(status)
        return self._status is None

    def wait_exit(self, timeout=10):
        if not wait_until(lambda: not self.running(), timeout):
            return None
        return self._status

    def signal(self, number):
        os.kill(self._pid, number)

    def stop(self):
        if self.running():
            os.kill(self._pid, signal.SIGKILL)
            os.waitpid(self._pid, 0)

    def command_line(self):
        with open(f'/proc/{self._pid}/cmdline', 'rb') as f:
            return [part.decode() for part in f.read().split(b'\0') if part]
