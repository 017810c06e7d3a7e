"""Real notification-area hosts from Debian, each started on the scenario's
own display and session bus with a configuration of the test's own (one
panel at the bottom of the screen holding only the notification area), and
told ready by what it announces: a StatusNotifierWatcher with a host behind
it, or the owner of the XEmbed tray selection."""
import os
import subprocess

import dbus

from e2e.checks import wait_until
from e2e.services import PYTHON, WATCHER, Service, has_owner

PANEL_SIZE = 48  # px: a panel people use, where a 16 px picture would be scaled up

LXQT_PANEL_CONF = f'''[General]
__userfile__=true
panels=panel1

[panel1]
plugins=statusnotifier
position=Bottom
desktop=0
panelSize={PANEL_SIZE}
iconSize=32

[statusnotifier]
alignment=Left
type=statusnotifier
'''

XFCE_PANEL_XML = f'''<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="{PANEL_SIZE}"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
'''


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)


def status_notifier_items():
    """The items the watcher on the session bus knows, as a host reads them."""
    try:
        watcher = dbus.SessionBus().get_object(WATCHER, '/StatusNotifierWatcher', introspect=False)
        return [str(i) for i in watcher.Get(WATCHER, 'RegisteredStatusNotifierItems',
                                            dbus_interface='org.freedesktop.DBus.Properties', timeout=5)]
    except dbus.exceptions.DBusException:
        return []


def host_registered():
    try:
        watcher = dbus.SessionBus().get_object(WATCHER, '/StatusNotifierWatcher', introspect=False)
        return bool(watcher.Get(WATCHER, 'IsStatusNotifierHostRegistered',
                                dbus_interface='org.freedesktop.DBus.Properties', timeout=5))
    except dbus.exceptions.DBusException:
        return False


def tray_selection_owner():
    """The window owning this screen's XEmbed tray selection, or None."""
    probe = subprocess.run([PYTHON, '-c', _OWNER_PROBE], capture_output=True, text=True)
    owner = probe.stdout.strip()
    return owner if owner and owner != '0x0' else None


# The selection's owner, through Xlib as any X client would ask.
_OWNER_PROBE = '''
import ctypes, os
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
d = x.XOpenDisplay(None)
print(hex(x.XGetSelectionOwner(d, x.XInternAtom(d, b"_NET_SYSTEM_TRAY_S0", 0))) if d else "")
'''


class Host(Service):
    """A host process; kill() ends it as a crash would, with no goodbye."""
    kind = None  # 'sni' or 'xembed'
    name = None

    def __init__(self, desk):
        self.desk = desk
        self.home = os.path.join(desk.work, self.name)
        self.configure()
        super().__init__(self.name, self.command(), os.path.join(desk.work, self.name + '.log'))

    def configure(self):
        pass

    def command(self):
        raise NotImplementedError

    def ready(self):
        if self.kind == 'sni':
            return has_owner(dbus.SessionBus(), WATCHER) and host_registered()
        return tray_selection_owner() is not None

    def wait_ready(self, timeout=60):
        if not wait_until(lambda: not self.running() or self.ready(), timeout, 0.2) or not self.running():
            raise RuntimeError(f'{self.name} did not come up')
        return self

    def kill(self):
        self.process.kill()
        self.process.wait(10)


class LxqtPanel(Host):
    kind, name = 'sni', 'lxqt-panel'

    def configure(self):
        write(os.path.join(self.home, 'config', 'lxqt', 'panel.conf'), LXQT_PANEL_CONF)

    def command(self):
        return ['env', f'XDG_CONFIG_HOME={os.path.join(self.home, "config")}', 'QT_QPA_PLATFORM=xcb', 'lxqt-panel']


class XfcePanel(Host):
    """xfce4-panel with its systray plugin (which hosts StatusNotifierItems),
    its settings from xfconfd on the same bus."""
    kind, name = 'sni', 'xfce4-panel'
    XFCONFD = '/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd'

    def configure(self):
        write(os.path.join(self.home, 'config', 'xfce4', 'xfconf', 'xfce-perchannel-xml', 'xfce4-panel.xml'),
              XFCE_PANEL_XML)
        if not has_owner(dbus.SessionBus(), 'org.xfce.Xfconf'):
            self.xfconfd = Service('xfconfd', ['env', f'XDG_CONFIG_HOME={os.path.join(self.home, "config")}',
                                               self.XFCONFD], os.path.join(self.desk.work, 'xfconfd.log'))
            self.desk._services.append(self.xfconfd)
            self.xfconfd.wait_for_name(dbus.SessionBus(), 'org.xfce.Xfconf', 30)

    def command(self):
        return ['env', f'XDG_CONFIG_HOME={os.path.join(self.home, "config")}', 'xfce4-panel', '--disable-wm-check']


class Trayer(Host):
    kind, name = 'xembed', 'trayer'

    def command(self):
        return ['trayer', '--edge', 'bottom', '--align', 'right', '--widthtype', 'pixel', '--width', '120',
                '--height', str(PANEL_SIZE // 2 + 4)]


TINT2RC = f'''panel_items = S
panel_position = bottom right horizontal
panel_size = 160 {PANEL_SIZE // 2 + 8}
systray_padding = 2 2 4
systray_icon_size = 24
'''


class Tint2(Host):
    kind, name = 'xembed', 'tint2'

    def configure(self):
        write(os.path.join(self.home, 'config', 'tint2', 'tint2rc'), TINT2RC)

    def command(self):
        return ['env', f'XDG_CONFIG_HOME={os.path.join(self.home, "config")}', 'tint2']


HOSTS = {'lxqt-panel': LxqtPanel, 'xfce4-panel': XfcePanel, 'trayer': Trayer, 'tint2': Tint2}
