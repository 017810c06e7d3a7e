"""The private desktop a scenario runs on: its own X display (given), its
own session and system buses (given), and on them the accessibility bus,
logind and, where the scenario wants one, a notification-area host."""
import os
import shutil
import tempfile

from .checks import log
from .program import Velmora
from .screen import Screen
from .services import AccessibilityBus, Logind, NotificationHost, Service
from .ui import Person


class Desk:
    def __init__(self, binary, pictures, host=True, keep=False):
        for bus in ('DBUS_SESSION_BUS_ADDRESS', 'DBUS_SYSTEM_BUS_ADDRESS', 'DISPLAY'):
            if not os.environ.get(bus):
                raise RuntimeError(f'{bus} is not set: run under with-private-buses.sh and an X server of its own')
        self.binary = binary
        self.pictures = pictures
        self.keep = keep
        self.work = tempfile.mkdtemp(prefix='velmora-e2e.')
        self.config_home = os.path.join(self.work, 'config')
        # The accessibility bus's socket and Qt's runtime files go here, not
        # into the user's folders.
        runtime = os.path.join(self.work, 'runtime')
        os.mkdir(runtime, 0o700)
        os.environ['XDG_RUNTIME_DIR'] = runtime
        self._services = []
        self._programs = []
        # Screen pixels per pixel the accessibility bus reports, measured on
        # the first window that shows.
        self.factor = None
        self.accessibility = self._service(AccessibilityBus(self._log('accessibility-bus')))
        self.screen = Screen()
        self.logind = self._service(Logind(self._log('logind')))
        self.host = self._service(NotificationHost(self._log('host'))) if host else None
        log(f'desk in {self.work}: display {os.environ["DISPLAY"]}, accessibility bus {self.accessibility.address}')

    def _log(self, name):
        return os.path.join(self.work, name + '.log')

    def _service(self, service):
        self._services.append(service)
        return service

    def program_of_ours(self, what, command):
        """Another program on the desk, ended with it."""
        return self._service(Service(what, command, self._log(what.replace(' ', '-'))))

    def start_host(self, with_host=True):
        self.host = self._service(NotificationHost(self._log('host'), with_host))
        return self.host

    def stop_host(self):
        if self.host:
            self.host.stop()
            self._services.remove(self.host)
        self.host = None

    def velmora(self, arguments=(), environment=None, wrapper=(), binary=None):
        """Starts Velmora (this desk's, or the binary given); the person using it."""
        program = Velmora(binary or self.binary, self.config_home, self._log('velmora'), arguments, environment,
                          wrapper).start()
        self._programs.append(program)
        return Person(self, program)

    def adopt(self, program):
        """A Velmora started by something else: the person using it."""
        self._programs.append(program)
        return Person(self, program)

    def screen_factor(self):
        # Before any window showed, the scale the desk was started with.
        return self.factor or float(os.environ.get('QT_SCALE_FACTOR', '1'))

    def picture_path(self, name):
        os.makedirs(self.pictures, exist_ok=True)
        return os.path.join(self.pictures, name + '.png')

    def close(self):
        for program in self._programs:
            program.stop()
        for service in reversed(self._services):
            service.stop()
        log_text = ''
        velmora_log = self._log('velmora')
        if os.path.exists(velmora_log):
            with open(velmora_log, errors='replace') as f:
                log_text = f.read().strip()
        if log_text:
            log('velmora said:\n  ' + '\n  '.join(log_text.splitlines()[-30:]))
        if not self.keep:
            # A folder made unwritable by a scenario must go as well.
            for root, dirs, _files in os.walk(self.work):
                for d in dirs:
                    try:
                        os.chmod(os.path.join(root, d), 0o700)
                    except OSError:
                        pass
            shutil.rmtree(self.work, ignore_errors=True)
