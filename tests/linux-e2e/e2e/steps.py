"""What the scenarios share: the controls by the names a screen reader
reads, the texts Velmora shows, the steps a person takes again and again,
and the table of scenarios."""
import subprocess

from . import xinput
from .checks import expect, expect_eq, log, pause, require, wait_until
from .desk import Desk
from .program import ini, now

SCENARIOS = {}

# The controls by what the accessibility bus calls them.
HOUR = ('text', '特定の時間に終了させる（設定１） 時')
MINUTE = ('text', '特定の時間に終了させる（設定１） 分')
COUNTDOWN = ('text', '設定後に終了させる残り時間（設定２） 分')
CLOCK_MODE = ('radio button', '設定１')
COUNTDOWN_MODE = ('radio button', '設定２')
ASK_FIRST = ('radio button', 'Windowsを終了するとき、いったん質問する')
NO_QUESTION = ('radio button', '何も質問せずにWindowsを終了する')
HIDE_ICON = ('check box', 'タスクトレイからアイコンを消す')
ARM = ('push button', '設定終了')
QUIT = ('push button', 'ソフトの終了')
HELP = ('push button', 'ﾍﾙﾌﾟ(H)')
REGISTER = ('push button', 'ｽﾀｰﾄｱｯﾌﾟに登録')
UNREGISTER = ('push button', 'ｽﾀｰﾄｱｯﾌﾟから削除')
PAGES = ('動作設定Ⅰ', '動作設定Ⅱ', 'About')

QUESTION = 'Windowsを終了します\nよろしいですか？'
YES, NO, OK = 'はい(Y)', 'いいえ(N)', 'OK'
DEFAULTS = ini(23, 59, 30, 1, 1, 0)


def scenario(name, host=True):
    def register(body):
        def run(binary, pictures, scale, keep):
            desk = Desk(binary, pictures, host=host, keep=keep)
            try:
                body(desk, scale)
            finally:
                desk.close()
        SCENARIOS[name] = run
        return body
    return register


# ---- helpers

def clock_caption(hour, minute):
    return f'終了時刻は{hour}時{minute}分'


def expect_exit(person, what, timeout=10):
    return expect_eq(person.velmora.wait_exit(timeout), 0, f'{what}: Velmora ended with exit code')


def expect_settings(person, want, what):
    got = person.velmora.settings()
    return expect_eq(got.decode(errors='replace') if got else got, want.decode(), f'{what}: Velmora.ini')


def checked(node):
    return node is not None and 'checked' in node.states


def far_from_now():
    """A time of day that does not come while the scenario runs."""
    hour, _minute, _second = now()
    return (hour + 12) % 24, 30


def away_from_minute_edge():
    """Not in the last seconds of a minute, which could pass before the check."""
    _h, minute, second = now()
    if second >= 54:
        wait_until(lambda: now()[1] != minute, 8)


def arm_for_this_minute(person):
    away_from_minute_edge()
    hour, minute, second = now()
    person.type_into(*HOUR, str(hour))
    person.type_into(*MINUTE, str(minute))
    person.press(*ARM)
    log(f'armed for {hour:02}:{minute:02} at second {second}')
    return hour, minute


def expect_question(box):
    if not expect(box is not None, 'the question box showed'):
        return False
    expect_eq(box.caption, 'Velmora', 'question box caption')
    expect_eq(box.text, QUESTION, 'question box text, two lines')
    return expect_eq(box.labels, [YES, NO], 'question box buttons')


def ask(person):
    """Arms for this minute and waits for the question."""
    at = arm_for_this_minute(person)
    box = person.box(10)
    require(expect_question(box), 'the question came')
    return at, box


def expect_armed_look(person, what):
    return expect(wait_until(lambda: not person.window_shown(), 5), f'{what}: the window went')


def close_menu():
    xinput.key('Escape')
    pause(0.3)


def expect_no_power_off(desk, what):
    pause(1.0)
    return expect_eq(desk.logind.calls('PowerOff'), [], f'{what}: no PowerOff asked of logind')


def private_mounts(prepare):
    """A wrapper that runs the shell commands `prepare` in mounts of
    Velmora's own and then becomes Velmora; None where this machine gives
    no private mounts (they take root)."""
    tried = subprocess.run(['unshare', '-m', 'true'], capture_output=True)
    if tried.returncode != 0:
        log(f'no private mounts here: {tried.stderr.decode(errors="replace").strip()}')
        return None
    return ['unshare', '-m', 'sh', '-c', prepare + ' && exec "$@"', 'velmora-mounts']
