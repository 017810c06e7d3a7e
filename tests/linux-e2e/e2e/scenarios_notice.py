"""The notice a minute before a shutdown that asks nobody: what the
desktop's notification server is asked, its button 再設定, and the power-off
on time whether a server is there or not."""
from .checks import expect, expect_eq, log, require, wait_until
from .program import now, write_settings
from .steps import ARM, HOUR, MINUTE, clock_caption, expect_exit, scenario

TITLE = '1分後にPCを終了します'
TEXT = '取り消すには、アイコンのメニューから「再設定」を選んでください。'


def arm_for_next_minute(person):
    """Arms for the next minute, early enough in this one that the first
    ticks fall in the minute before the moment; the time armed for."""
    hour, minute, second = now()
    if second >= 45:
        wait_until(lambda: now()[1] != minute, 16)
        hour, minute, second = now()
    target = ((hour + (minute == 59)) % 24, (minute + 1) % 60)
    person.type_into(*HOUR, str(target[0]))
    person.type_into(*MINUTE, str(target[1]))
    person.press(*ARM)
    log(f'armed for {target[0]:02}:{target[1]:02} at {hour:02}:{minute:02}:{second:02}')
    return target


def expect_power_off_on_time(desk, target, what):
    calls = wait_until(lambda: desk.logind.calls('PowerOff'), 75)
    hour, minute, second = now()
    expect_eq(calls, [('PowerOff', [True])], f'{what}: one PowerOff asked of logind')
    expect((hour, minute) == target and second <= 5,
           f'{what}: on time, at {hour:02}:{minute:02}:{second:02} for {target[0]:02}:{target[1]:02}')


@scenario('notice')
def notice(desk, scale):
    server = desk.start_notification_server('body actions persistence')
    write_settings(desk.config_home, '[Option]\r\nmode1=0\r\n')
    person = desk.velmora()
    person.wait_window()

    first = arm_for_next_minute(person)
    shown = wait_until(server.notices, 5)
    require(expect(shown, 'the notification server was asked for a notice'), 'a notice')
    notice = shown[0]
    expect_eq(str(notice['app_name']), 'Velmora', 'from')
    expect_eq(str(notice['summary']), TITLE, 'its title')
    expect_eq(str(notice['body']), TEXT, 'its text')
    expect_eq([str(a) for a in notice['actions']], ['reset', '再設定'], 'its one button')
    expect('image-data' in notice['hints'], f'with the icon: {sorted(str(k) for k in notice["hints"])}')
    expect(int(notice['expire_timeout']) > 0, f'it goes by itself: {int(notice["expire_timeout"])} ms')
    expect(not person.window_shown(), 'Velmora\'s window stays hidden')

    # The server numbers its first notice 1; its button is 再設定.
    server.choose_action(1, 'reset')
    expect(wait_until(person.window_shown, 5), 'the notice\'s 再設定 shows the window again')
    expect_eq(person.host_menu(), f'{clock_caption(*first)} (grey) | ---- | 再設定 (grey) | 終了する',
              'the icon\'s menu after 再設定 from the notice: disarmed')

    # Armed again: a new notice, left alone, and the power-off at the moment.
    second = arm_for_next_minute(person)
    expect(wait_until(lambda: len(server.notices()) == 2, 5), 'a notice for the new arming')
    expect_power_off_on_time(desk, second, 'the notice left alone')
    person.velmora.signal(15)
    expect_exit(person, 'SIGTERM after the power-off request')


@scenario('notice_without_server')
def notice_without_server(desk, scale):
    write_settings(desk.config_home, '[Option]\r\nmode1=0\r\n')
    person = desk.velmora()
    person.wait_window()
    target = arm_for_next_minute(person)
    expect_power_off_on_time(desk, target, 'no notification server')
    expect(not person.window_shown() and person.box(0) is None, 'nothing was told')
    person.velmora.signal(15)
    expect_exit(person, 'SIGTERM after the power-off request')
