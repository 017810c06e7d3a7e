"""Keys and the pointer, through the X server as a person's would come
(xdotool, XTEST); and what the X server knows of the windows."""
import subprocess


def _xdotool(*arguments, check=True):
    result = subprocess.run(['xdotool', *[str(a) for a in arguments]], capture_output=True, text=True)
    if check and result.returncode != 0:
        raise RuntimeError(f'xdotool {" ".join(map(str, arguments))}: {result.stderr.strip()}')
    return result.stdout


def key(*keys):
    _xdotool('key', '--clearmodifiers', *keys)


def type_text(text):
    _xdotool('type', '--clearmodifiers', '--delay', 40, text)


def move(x, y):
    _xdotool('mousemove', '--sync', round(x), round(y))


def click(x, y, button=1):
    move(x, y)
    _xdotool('click', button)


def screen_size():
    width, height = _xdotool('getdisplaygeometry').split()
    return int(width), int(height)


def pointer():
    out = _xdotool('getmouselocation', '--shell')
    values = dict(line.split('=', 1) for line in out.split())
    return int(values['X']), int(values['Y'])


def windows_of(pid):
    """The program's mapped X windows: (id, name, x, y, width, height), the
    place of each one's inside on the screen."""
    out = _xdotool('search', '--onlyvisible', '--pid', pid, check=False)
    found = []
    for ident in out.split():
        info = subprocess.run(['xwininfo', '-id', ident], capture_output=True, text=True).stdout
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(':')
            values[key] = value.strip()
        try:
            place = [int(values[k]) for k in ('Absolute upper-left X', 'Absolute upper-left Y', 'Width', 'Height')]
        except (KeyError, ValueError):
            continue
        name = _xdotool('getwindowname', ident, check=False).strip()
        found.append((int(ident), name, *place))
    return found


def screen_size():
    out = _xdotool('getdisplaygeometry')
    width, height = out.split()
    return int(width), int(height)


def frame_extents(ident):
    """The window manager's frame around a window: left, right, top, bottom."""
    out = subprocess.run(['xprop', '-id', str(ident), '_NET_FRAME_EXTENTS'], capture_output=True, text=True).stdout
    if '=' not in out:
        return 0, 0, 0, 0
    left, right, top, bottom = (int(v) for v in out.split('=', 1)[1].split(','))
    return left, right, top, bottom
