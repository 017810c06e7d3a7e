"""What is on the screen, from its pixels: where the icon is drawn (its
pure red, which nothing else on these desks has) and where two pictures of
the screen differ."""
import subprocess

RED = (0xFF, 0x00, 0x00)


def grab(x=0, y=0, width=None, height=None):
    """The screen's pixels (or a rectangle of them) as (width, height, RGB bytes)."""
    crop = [] if width is None else ['-crop', f'{width}x{height}+{x}+{y}', '+repage']
    out = subprocess.run(['import', '-window', 'root', *crop, '-depth', '8', 'rgb:-'], capture_output=True, check=True)
    if width is None:
        geometry = subprocess.run(['xdotool', 'getdisplaygeometry'], capture_output=True, text=True).stdout.split()
        width, height = int(geometry[0]), int(geometry[1])
    return width, height, out.stdout


def save(path, x=0, y=0, width=None, height=None):
    crop = [] if width is None else ['-crop', f'{width}x{height}+{x}+{y}', '+repage']
    return subprocess.run(['import', '-window', 'root', *crop, path], capture_output=True).returncode == 0


def red_clusters(picture, x0=0, y0=0, least=20):
    """Boxes (x, y, width, height) on the screen around groups of the icon's
    red, largest first; groups of fewer pixels than least are dropped."""
    width, height, data = picture
    red = bytes(RED)
    seen = set()
    points = set()
    at = data.find(red)
    while at != -1:
        if at % 3 == 0:
            points.add(((at // 3) % width, (at // 3) // width))
        at = data.find(red, at + 1)
    boxes = []
    for start in points:
        if start in seen:
            continue
        stack, group = [start], []
        seen.add(start)
        while stack:
            px, py = stack.pop()
            group.append((px, py))
            # Neighbours within two pixels: the white strokes split the red.
            for dx in (-2, -1, 0, 1, 2):
                for dy in (-2, -1, 0, 1, 2):
                    q = (px + dx, py + dy)
                    if q in points and q not in seen:
                        seen.add(q)
                        stack.append(q)
        if len(group) >= least:
            xs = [p[0] for p in group]
            ys = [p[1] for p in group]
            boxes.append((len(group), (x0 + min(xs), y0 + min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)))
    return [box for _n, box in sorted(boxes, reverse=True)]


def difference(before, after):
    """The box around every pixel that differs, or None."""
    width, height, a = before
    _w, _h, b = after
    if a == b:
        return None
    left, top, right, bottom = width, height, -1, -1
    row = width * 3
    for y in range(height):
        line_a, line_b = a[y * row:(y + 1) * row], b[y * row:(y + 1) * row]
        if line_a == line_b:
            continue
        first = next(i for i in range(row) if line_a[i] != line_b[i]) // 3
        last = next(i for i in range(row - 1, -1, -1) if line_a[i] != line_b[i]) // 3
        left, right = min(left, first), max(right, last)
        top, bottom = min(top, y), max(bottom, y)
    return left, top, right - left + 1, bottom - top + 1


def without(picture, boxes):
    """The picture with the boxes blanked out, for a difference that leaves them aside."""
    width, height, data = picture
    data = bytearray(data)
    for x, y, w, h in boxes:
        x0, x1 = max(x, 0), min(x + w, width)
        for row in range(max(y, 0), min(y + h, height)):
            data[(row * width + x0) * 3:(row * width + x1) * 3] = bytes(3 * (x1 - x0))
    return width, height, bytes(data)


def centre(box):
    x, y, w, h = box
    return x + w // 2, y + h // 2
