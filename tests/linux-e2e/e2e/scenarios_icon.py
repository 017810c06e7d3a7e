"""The icon and its menu: from the panel, a panel that restarts or comes
up late, and the stand-in where there is no panel."""
from . import xinput
from .checks import expect, expect_eq, require, wait_until
from .program import ini, now, write_settings
from .typing import TypingTarget, expect_over_without_keyboard
from .steps import (ARM, COUNTDOWN, HOUR, MINUTE, NO, QUIT, ask, clock_caption, close_menu, expect_armed_look,
                    expect_exit, expect_no_power_off, expect_settings, far_from_now, scenario)


@scenario('menu_exit_while_asking')
def menu_exit_while_asking(desk, scale):
    person = desk.velmora()
    person.wait_window()
    (hour, minute), box = ask(person)
    menu = person.open_icon_menu('left')
    want = f'{clock_caption(hour, minute)} (grey) | ---- | 再設定 | 終了する'
    expect_eq(menu.describe(), want, 'Velmora\'s menu from a left press while asking')
    expect_eq(person.host_menu(), want, 'the same menu exported to the panel')
    person.choose(menu, '終了する')
    expect_exit(person, '終了する while asking')
    expect_settings(person, ini(hour, minute, 30, 1, 1, 0), 'written on the way out')
    expect_no_power_off(desk, '終了する while asking')


@scenario('reset_while_asking')
def reset_while_asking(desk, scale):
    # The window the person goes back to once Velmora hides.
    target = TypingTarget(desk)
    person = desk.velmora()
    person.wait_window()
    (hour, minute), box = ask(person)
    expect_over_without_keyboard(person, box, target, 'the question')
    # A panel that draws the menu itself (a right press in KDE's): 再設定 there.
    entries = desk.host.menu()
    expect_eq([(label, enabled) for _i, label, enabled, kind in entries if kind != 'separator'],
              [(clock_caption(hour, minute), False), ('再設定', True), ('終了する', True)], 'the panel\'s menu')
    reset = [ident for ident, label, _e, _k in entries if label == '再設定']
    require(reset, 'the panel\'s menu has 再設定')
    desk.host.click_menu(reset[0])
    expect(person.no_box(), '再設定 took the question away')
    window = person.window(5)
    expect(window is not None, '再設定 shows the window again')

    def usable_in_front():
        shown = person.window()
        return shown is not None and shown.enabled() and 'active' in shown.states

    # The window manager activates it a moment after it shows.
    expect(wait_until(usable_in_front, 5), 'the window usable and in front')
    expect_eq(person.need(*COUNTDOWN).text, '30', 'countdown minutes after 再設定')
    menu = person.open_icon_menu('right')
    expect_eq(menu.describe(), f'{clock_caption(hour, minute)} (grey) | ---- | 再設定 (grey) | 終了する',
              'Velmora\'s menu from a right press after 再設定: disarmed')
    close_menu()
    expect_no_power_off(desk, '再設定 while asking')
    # Armed again, it asks afresh.
    (hour, minute), box = ask(person)
    person.answer(box, NO)
    expect_exit(person, 'after いいえ')
    expect_settings(person, ini(hour, minute, 30, 1, 1, 0), 'written on the way out')

@scenario('clock_menu_and_reset')
def clock_menu_and_reset(desk, scale):
    person = desk.velmora()
    person.wait_window()
    hour, minute = (7, 6) if now()[:2] == (7, 5) else (7, 5)
    person.type_into(*HOUR, str(hour))
    person.type_into(*MINUTE, str(minute))
    # Enter in an edit presses the default button, 設定終了.
    person.keys('Return')
    expect_armed_look(person, 'Enter in the minute edit')
    expect(wait_until(desk.host.items, 3), 'the icon in the panel')
    expect_eq(desk.host.tip(), 'Velmora', 'the icon\'s tip')
    want = f'{clock_caption(hour, minute)} (grey) | ---- | 再設定 | 終了する'
    menu = person.open_icon_menu('left')
    expect_eq(menu.describe(), want, 'the menu when armed')
    close_menu()
    expect_eq(person.host_menu(), want, 'the panel\'s menu when armed')
    # The panel restarts: the new one gets the icon.
    desk.stop_host()
    desk.start_host()
    expect(wait_until(desk.host.items, 10), 'the icon back in the restarted panel')
    menu = person.open_icon_menu('left')
    expect_eq(menu.describe(), want, 'the menu from the restarted panel')
    person.choose(menu, '再設定')
    expect(person.window(5) is not None, '再設定 shows the window again')
    expect_eq(person.need(*HOUR).text, str(hour), 'hour after 再設定')
    expect_eq(person.need(*MINUTE).text, str(minute), 'minute after 再設定')
    expect_eq(person.need(*COUNTDOWN).text, '30', 'countdown minutes after 再設定')
    expect_eq(person.host_menu(), f'{clock_caption(hour, minute)} (grey) | ---- | 再設定 (grey) | 終了する',
              'the panel\'s menu after 再設定: disarmed')
    person.press(*QUIT)
    expect_exit(person, 'ソフトの終了')
    expect_settings(person, ini(hour, minute, 30, 1, 1, 0), 'saved')

@scenario('fallback_indicator', host=False)
def fallback_indicator(desk, scale):
    hour, minute = far_from_now()
    write_settings(desk.config_home, ini(hour, minute, 30, 1, 1, 0))
    person = desk.velmora()
    person.wait_window()
    expect(person.indicator(0.5) is None, 'nothing in the corner before arming')
    person.press(*ARM)
    expect_armed_look(person, '設定終了 with no panel')
    indicator = person.indicator(5)
    require(indicator is not None, 'the stand-in for the icon shows')
    width, height = xinput.screen_size()
    x, y = person.on_screen(indicator.x, indicator.y)
    right, bottom = person.on_screen(indicator.x + indicator.width, indicator.y + indicator.height)
    expect(width - 64 <= right <= width and height - 64 <= bottom <= height,
           f'in the bottom-right corner of the {width}x{height} screen: {indicator}')
    expect_eq(indicator.description, 'Velmora', 'its tip')
    # The corner of the screen, with the stand-in in it.
    corner_w, corner_h = round(200 * person.factor), round(120 * person.factor)
    person.picture_of_screen('indicator', width - corner_w, height - corner_h, corner_w, corner_h)
    xinput.move(x + 4, y + 4)
    menu = person.open_indicator_menu(indicator)
    expect_eq(menu.describe(), f'{clock_caption(hour, minute)} (grey) | ---- | 再設定 | 終了する',
              'the menu from a left press on it')
    person.picture('indicator_menu', menu.node)
    person.choose(menu, '再設定')
    expect(person.window(5) is not None, '再設定 shows the window again')
    # A panel that comes up now takes the icon over.
    desk.start_host()
    expect(wait_until(desk.host.items, 10), 'the icon in the panel that came up late')
    expect(wait_until(lambda: person.indicator(0) is None, 5), 'the stand-in gone')
    person.press(*ARM)
    expect_armed_look(person, '設定終了 again')
    menu = person.open_icon_menu('left')
    person.choose(menu, '終了する')
    expect_exit(person, '終了する')
    expect_settings(person, ini(hour, minute, 30, 1, 1, 0), 'written on the way out')
