"""The help page and the two addresses, handed to the desktop's opener
(xdg-open, here one of the scenario's own that notes what it is given and
ends as told): what it is given, and what Velmora tells when it fails."""
import os
import shutil
import stat
import urllib.parse

from .checks import expect, expect_eq, log, require, wait_until
from .program import Velmora
from .steps import HELP, OK, PAGES, QUIT, expect_exit, scenario

HOMEPAGE = 'https://velmora.example.jp/'
MAIL = 'mailto:support@velmora.example.jp'


class Opener:
    """xdg-open as the desktop has it, but noting each argument's bytes and
    ending with the code last set (0: the address was handed on)."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.noted = os.path.join(folder, 'opened')
        self.code_file = os.path.join(folder, 'code')
        script = os.path.join(folder, 'xdg-open')
        with open(script, 'w') as f:
            f.write('#!/bin/sh\n[ $# -eq 1 ] || exit 1\n'
                    f'printf "%s\\n" "$1" >>"{self.noted}"\n'
                    f'exit $(cat "{self.code_file}")\n')
        os.chmod(script, stat.S_IRWXU)
        self.set_code(0)

    def set_code(self, code):
        with open(self.code_file, 'w') as f:
            f.write(str(code))

    def given(self):
        try:
            with open(self.noted, 'rb') as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def environment(self):
        return {'PATH': self.folder + ':' + os.environ['PATH']}


REASONS = {
    3: 'これを開くプログラムが見つかりません。(xdg-open 終了コード 3)',
    4: '開くプログラムが失敗しました。(xdg-open 終了コード 4)',
}


@scenario('opening', host=False)
def opening(desk, scale):
    opener = Opener(os.path.join(desk.work, 'opener'))
    person = desk.velmora(environment=opener.environment())
    person.wait_window()
    page = os.path.join(os.path.dirname(os.path.realpath(desk.binary)), 'Velmora.html')

    def press_about(name):
        person.select_page(PAGES[2])
        person.press('push button', name)

    # What is pressed, how the opener ends, what it is given, what the box says (None: no box).
    rows = [
        (lambda: person.press(*HELP), 3, 'file://' + urllib.parse.quote(page),
         f'ヘルプを開けませんでした。\n{page}\n{REASONS[3]}'),
        (lambda: press_about(HOMEPAGE), 4, HOMEPAGE,
         f'アドレスを開けませんでした。\n{HOMEPAGE}\n{REASONS[4]}'),
        (lambda: press_about(MAIL[len('mailto:'):]), 3, MAIL, f'アドレスを開けませんでした。\n{MAIL}\n{REASONS[3]}'),
        (lambda: press_about(HOMEPAGE), 0, HOMEPAGE, None),
    ]
    for press, code, given, told in rows:
        log(f'-- {given} with the opener ending {code}')
        before = len(opener.given())
        opener.set_code(code)
        press()
        require(wait_until(lambda: len(opener.given()) > before, 10), f'{given}: the opener was started')
        expect_eq(opener.given()[before:], [given.encode()], 'what the opener was given')
        if told is None:
            expect(person.box(1.5) is None, f'{given} opened: no box')
            continue
        box = person.box(10)
        if not expect(box is not None, f'{given}: the failure is told'):
            continue
        expect_eq((box.caption, box.text, box.labels), ('Velmora', told, [OK]), 'the box')
        if code == 3 and given.startswith('file:'):
            person.picture('help-failure', box.node, frame=True)
        person.answer(box, OK)
    person.press(*QUIT)
    expect_exit(person, 'ソフトの終了')


@scenario('opening_from_odd_folder', host=False)
def opening_from_odd_folder(desk, scale):
    # Velmora with its page in a folder whose name is no UTF-8: the opener
    # is given the page by its real bytes.
    folder = os.path.join(os.fsencode(desk.work), b'velmora-\xe9\xff')
    os.mkdir(folder)
    built = os.path.dirname(os.path.realpath(desk.binary))
    for name in ('velmora', 'Velmora.html'):
        shutil.copy2(os.path.join(os.fsencode(built), os.fsencode(name)), os.path.join(folder, os.fsencode(name)))
    opener = Opener(os.path.join(desk.work, 'opener'))
    program = Velmora(os.path.join(folder, b'velmora'), desk.config_home, os.path.join(desk.work, 'velmora.log'),
                      environment=opener.environment()).start()
    person = desk.adopt(program)
    person.wait_window()
    person.press(*HELP)
    require(wait_until(opener.given, 10), 'the opener was started')
    want = b'file://' + urllib.parse.quote(os.path.join(folder, b'Velmora.html')).encode()
    expect_eq(opener.given(), [want], 'what the opener was given')
    expect(person.box(1.5) is None, 'opened: no box')
    person.press(*QUIT)
    expect_exit(person, 'ソフトの終了')
