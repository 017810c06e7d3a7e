#!/usr/bin/python3
"""A notification-area host for tests, on the session bus it is given.

It owns org.kde.StatusNotifierWatcher as a panel does, says a host is
registered, and records the items that register. A test drives it through
org.velmora.test.Host at /Control: list the items, read an item's property or tip,
press it (Activate / ContextMenu with a position), read its exported menu
over com.canonical.dbusmenu and click a menu entry. The menu is read as a
host that asks before it draws (AboutToShow, then GetLayout), or as one that
draws what it was last told (FollowedMenu: one GetLayout, then only the
menu's LayoutUpdated and ItemsPropertiesUpdated signals). Stop it with SIGTERM.

  sni_host.py [--no-host]   (--no-host: a watcher with no host behind it)
"""
import json
import os
import signal
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = 'org.kde.StatusNotifierWatcher'
WATCHER_PATH = '/StatusNotifierWatcher'
ITEM_IFACE = 'org.kde.StatusNotifierItem'
MENU_IFACE = 'com.canonical.dbusmenu'
PROPS = 'org.freedesktop.DBus.Properties'
CONTROL_IFACE = 'org.velmora.test.Host'
TIMEOUT = 10

WATCHER_XML = f'''<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="{WATCHER}">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
  <interface name="{PROPS}">
    <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <method name="GetAll"><arg type="s" direction="in"/><arg type="a{{sv}}" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg type="s" direction="out"/></method>
  </interface>
</node>
'''


class Watcher(dbus.service.Object):
    def __init__(self, bus, host_registered):
        super().__init__(bus, WATCHER_PATH)
        self.bus = bus
        self.host_registered = host_registered
        self.items = []  # (service, path)
        bus.add_signal_receiver(self._owner_changed, 'NameOwnerChanged', 'org.freedesktop.DBus')

    def _owner_changed(self, name, old, new):
        if new:
            return
        gone = [i for i in self.items if i[0] == name]
        for item in gone:
            self.items.remove(item)
            self.StatusNotifierItemUnregistered(item[0] + item[1])

    @dbus.service.method(WATCHER, in_signature='s', sender_keyword='sender')
    def RegisterStatusNotifierItem(self, service, sender=None):
        # An item names either its bus name or, sent from its own name, a path.
        item = (sender, service) if service.startswith('/') else (service, '/StatusNotifierItem')
        if item not in self.items:
            self.items.append(item)
        self.StatusNotifierItemRegistered(item[0] + item[1])

    @dbus.service.method(WATCHER, in_signature='s')
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature='s')
    def StatusNotifierItemRegistered(self, item):
        pass

    @dbus.service.signal(WATCHER, signature='s')
    def StatusNotifierItemUnregistered(self, item):
        pass

    @dbus.service.signal(WATCHER, signature='')
    def StatusNotifierHostRegistered(self):
        pass

    def _properties(self):
        return {
            'RegisteredStatusNotifierItems': dbus.Array([s + p for s, p in self.items], signature='s'),
            'IsStatusNotifierHostRegistered': dbus.Boolean(self.host_registered),
            'ProtocolVersion': dbus.Int32(0),
        }

    @dbus.service.method(PROPS, in_signature='ss', out_signature='v')
    def Get(self, interface, name):
        props = self._properties()
        if interface != WATCHER or name not in props:
            raise dbus.exceptions.DBusException(f'no property {interface}.{name}',
                                                name='org.freedesktop.DBus.Error.UnknownProperty')
        return props[name]

    @dbus.service.method(PROPS, in_signature='s', out_signature='a{sv}')
    def GetAll(self, interface):
        return self._properties() if interface == WATCHER else {}

    @dbus.service.method('org.freedesktop.DBus.Introspectable', out_signature='s')
    def Introspect(self):
        return WATCHER_XML


class Control(dbus.service.Object):
    def __init__(self, bus, watcher):
        super().__init__(bus, '/Control')
        self.bus = bus
        self.watcher = watcher
        self.followed = {}  # (service, path): the entries as last told

    def _item(self, index):
        if index >= len(self.watcher.items):
            raise dbus.exceptions.DBusException(f'no item {index}', name='org.velmora.test.NoItem')
        service, path = self.watcher.items[index]
        return self.bus.get_object(service, path, introspect=False)

    @dbus.service.method(CONTROL_IFACE, out_signature='as')
    def Items(self):
        return [s + p for s, p in self.watcher.items]

    @dbus.service.method(CONTROL_IFACE, in_signature='us', out_signature='v')
    def ItemProperty(self, index, name):
        return self._item(index).Get(ITEM_IFACE, name, dbus_interface=PROPS, timeout=TIMEOUT)

    @dbus.service.method(CONTROL_IFACE, in_signature='u', out_signature='sai')
    def IconOffered(self, index):
        """The icon's name and the widths of its pictures, as a host picks from them."""
        name = str(self.ItemProperty(index, 'IconName'))
        return name, [int(width) for width, _height, _bytes in self.ItemProperty(index, 'IconPixmap')]

    @dbus.service.method(CONTROL_IFACE, in_signature='u', out_signature='s')
    def ToolTipTitle(self, index):
        # ToolTip is (icon name, pixmaps, title, text); a host shows the title.
        return str(self.ItemProperty(index, 'ToolTip')[2])

    @dbus.service.method(CONTROL_IFACE, in_signature='uii')
    def Activate(self, index, x, y):
        self._item(index).Activate(dbus.Int32(x), dbus.Int32(y), dbus_interface=ITEM_IFACE, timeout=TIMEOUT)

    @dbus.service.method(CONTROL_IFACE, in_signature='uii')
    def ContextMenu(self, index, x, y):
        self._item(index).ContextMenu(dbus.Int32(x), dbus.Int32(y), dbus_interface=ITEM_IFACE, timeout=TIMEOUT)

    def _menu(self, index):
        service = self.watcher.items[index][0] if index < len(self.watcher.items) else ''
        path = self.ItemProperty(index, 'Menu')
        return self.bus.get_object(service, path, introspect=False)

    @staticmethod
    def _layout(menu):
        _revision, (_root, _props, children) = menu.GetLayout(
            dbus.Int32(0), dbus.Int32(-1), dbus.Array([], signature='s'), dbus_interface=MENU_IFACE, timeout=TIMEOUT)
        entries = []
        for child in children:
            ident, props, _sub = child
            entry = {'id': int(ident), 'label': '', 'enabled': True, 'visible': True, 'type': 'standard'}
            Control._apply(entry, props)
            entries.append(entry)
        return entries

    @staticmethod
    def _apply(entry, props):
        for key, kind in (('label', str), ('enabled', bool), ('visible', bool), ('type', str)):
            if key in props:
                entry[key] = kind(props[key])

    @dbus.service.method(CONTROL_IFACE, in_signature='u', out_signature='s')
    def MenuLayout(self, index):
        """The menu's top-level entries as a host draws them, as JSON."""
        menu = self._menu(index)
        try:
            menu.AboutToShow(dbus.Int32(0), dbus_interface=MENU_IFACE, timeout=TIMEOUT)
        except dbus.exceptions.DBusException:
            pass  # optional for a menu
        return json.dumps(self._layout(menu))

    @dbus.service.method(CONTROL_IFACE, in_signature='u', out_signature='s')
    def FollowedMenu(self, index):
        """The entries as a host that never asks before drawing has them."""
        service = self.watcher.items[index][0] if index < len(self.watcher.items) else ''
        path = str(self.ItemProperty(index, 'Menu'))
        key = (service, path)
        if key not in self.followed:
            menu = self.bus.get_object(service, path, introspect=False)
            view = {'entries': self._layout(menu)}

            def layout_updated(_revision, _parent):
                view['entries'] = self._layout(menu)

            def properties_updated(updated, _removed):
                for ident, props in updated:
                    for entry in view['entries']:
                        if entry['id'] == int(ident):
                            self._apply(entry, props)

            self.bus.add_signal_receiver(layout_updated, 'LayoutUpdated', MENU_IFACE, service, path)
            self.bus.add_signal_receiver(properties_updated, 'ItemsPropertiesUpdated', MENU_IFACE, service, path)
            self.followed[key] = view
        return json.dumps(self.followed[key]['entries'])

    @dbus.service.method(CONTROL_IFACE, in_signature='ui')
    def MenuEvent(self, index, ident):
        self._menu(index).Event(dbus.Int32(ident), 'clicked', dbus.String('', variant_level=1), dbus.UInt32(0),
                                dbus_interface=MENU_IFACE, timeout=TIMEOUT)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus, host_registered='--no-host' not in sys.argv[1:])
    control = Control(bus, watcher)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGTERM, loop.quit)
    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGINT, loop.quit)
    # The name last: whoever sees it owned finds everything in place.
    name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
    if watcher.host_registered:
        watcher.StatusNotifierHostRegistered()
    loop.run()
    # The bus drops our names as the connection closes; asking it to at
    # interpreter exit can find the bus already gone.
    sys.stdout.flush()
    os._exit(0)


if __name__ == '__main__':
    main()
