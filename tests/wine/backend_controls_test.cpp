// The Win32 backend under Wine: a small form of portable controls, read back
// through the system's own calls, and native input fed in to see it come
// back through the portable rules.
#include "Backend.h"
#include "Controls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "SysUtils.h"
#include "services/Window.h"
#include "TestForm.h"
#include "controls/Peer_win.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

HWND Hwnd(const TControl* c) {
    return c && c->Peer() ? win32::ToHwnd(c->Peer()->Handle()) : nullptr;
}

int Scaled(int designed) {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return MulDiv(designed, dpi, 96);
}

std::wstring TextOf(HWND hwnd) {
    wchar_t text[256] = L"";
    GetWindowTextW(hwnd, text, 256);
    return text;
}

// A tab's caption; "(none)" when the tab control has no such tab.
std::wstring TabText(HWND tabs, int index) {
    wchar_t text[64] = L"";
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    if (!SendMessageW(tabs, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item))) return L"(none)";
    return text;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = L"";
    GetClassNameW(hwnd, name, 64);
    return name;
}

// A rectangle in the client coordinates of the window's parent.
RECT PlaceOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT ScaledRect(int left, int top, int width, int height) {
    return RECT{Scaled(left), Scaled(top), Scaled(left + width), Scaled(top + height)};
}

::testing::AssertionResult SameRect(const RECT& got, const RECT& want) {
    if (EqualRect(&got, &want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.left << "," << got.top << ")-(" << got.right << ","
                                         << got.bottom << "), want (" << want.left << "," << want.top << ")-("
                                         << want.right << "," << want.bottom << ")";
}

void Pump() { sys::ProcessMessages(); }

struct TooltipSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindTooltip(HWND h, LPARAM p) {
    auto* search = reinterpret_cast<TooltipSearch*>(p);
    if (ClassOf(h) == TOOLTIPS_CLASSW && GetWindow(h, GW_OWNER) == search->owner) search->found = h;
    return TRUE;
}

HWND TooltipOwnedBy(HWND owner) {
    TooltipSearch search{owner, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindTooltip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Keys for a menu that is about to open: typed from a timer, which the
// menu's own loop dispatches once it runs.
std::vector<WORD> pendingKeys;

void CALLBACK TypePendingKeys(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    std::vector<INPUT> input;
    for (WORD key : pendingKeys)
        for (DWORD up : {DWORD(0), DWORD(KEYEVENTF_KEYUP)}) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = key;
            i.ki.dwFlags = up;
            input.push_back(i);
        }
    SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

// Should the keys miss the menu, it is closed after a while rather than
// leaving the test waiting for a choice.
void CALLBACK CloseStuckMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    EndMenu();
}

UINT_PTR TypeWhenMenuOpens(const std::vector<WORD>& keys) {
    pendingKeys = keys;
    SetTimer(nullptr, 0, 200, TypePendingKeys);
    return SetTimer(nullptr, 0, 5000, CloseStuckMenu);
}

class TestForm : public TestFormControls {
public:
    using TestFormControls::TestFormControls;

    // The end of the session is recorded here instead of ending the test.
    int sessionEnds = 0;
    void Dispatch(TMessage& message) override {
        if (message.Msg == WM_ENDSESSION) {
            ++sessionEnds;
            message.Result = 0;
            return;
        }
        TForm::Dispatch(message);
    }

    ~TestForm() override {
        // The controls go first, while the form is whole: their parent
        // lists must still be there when they leave them.
        DestroyComponents();
    }
};

class BackendEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        INITCOMMONCONTROLSEX classes{sizeof classes,
                                     ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
        InitCommonControlsEx(&classes);
        application_ = new TApplication;
        application_->Initialize();
        application_->SetTitle("テスト");
    }
    void TearDown() override { delete application_; }

private:
    TApplication* application_ = nullptr;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new BackendEnvironment);

class BackendControls : public FormTest<TestForm, Pump> {
protected:
    void ShowAndFocus(TControl* c) {
        form->Show();
        SetForegroundWindow(Hwnd(form));
        SetFocus(Hwnd(c));
        Pump();
    }
};

TEST_F(BackendControls, NativeControlsShowThePortableTextInUtf16) {
    struct Row {
        TControl* control;
        const wchar_t* className;
        const wchar_t* text;
    };
    // "ソ" ends in the byte 0x5C and "Ⅰ" is an NEC extension: both must
    // survive the conversion; half-width katakana too.
    const Row rows[] = {
        {form, L"VelmoraForm", L"テスト ソフト"},
        {form->ok, L"Button", L"設定終了"},
        {form->help, L"Button", L"ﾍﾙﾌﾟ(&H)"},
        {form->hour, L"Edit", L"0"},
        {form->hourLabel, L"Static", L"時"},
        {form->mode1, L"Button", L"設定１"},
        {form->trayBox, L"Button", L"タスクトレイからアイコンを消す"},
        {form->hourSpin, UPDOWN_CLASSW, L""},
        {form->pages, WC_TABCONTROLW, L""},
    };
    for (const Row& row : rows) {
        HWND h = Hwnd(row.control);
        ASSERT_NE(h, nullptr) << row.control->Caption();
        EXPECT_EQ(ClassOf(h), row.className);
        EXPECT_EQ(TextOf(h), row.text) << "class " << ClassOf(h).size();
    }

    // The tab captions are the sheets'.
    const wchar_t* tabs[] = {L"動作設定Ⅰ", L"ソフトの設定", L"About"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TabText(Hwnd(form->pages), i), tabs[i]);

    // The group's caption is drawn by the system's group frame inside it.
    HWND frame = GetWindow(Hwnd(form->timeGroup), GW_CHILD);
    while (frame && !(ClassOf(frame) == L"Button" && (GetWindowLongW(frame, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX))
        frame = GetWindow(frame, GW_HWNDNEXT);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(TextOf(frame), L"特定の時間（設定１）");
}

TEST_F(BackendControls, StylesLeaveTheRulesToThePortableControls) {
    auto style = [](const TControl* c) { return static_cast<DWORD>(GetWindowLongW(Hwnd(c), GWL_STYLE)); };
    EXPECT_EQ(style(form->ok) & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(style(form->help) & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
    // Not the AUTO kinds: the native buttons must not check themselves.
    EXPECT_EQ(style(form->mode1) & BS_TYPEMASK, static_cast<DWORD>(BS_RADIOBUTTON));
    EXPECT_EQ(style(form->trayBox) & BS_TYPEMASK, static_cast<DWORD>(BS_CHECKBOX));
    EXPECT_EQ(SendMessageW(Hwnd(form->mode1), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(Hwnd(form->mode2), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The spinner keeps no number in the edit and no buddy that would move it.
    EXPECT_EQ(style(form->hourSpin) & (UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ALIGNLEFT), 0u);
    EXPECT_EQ(SendMessageW(Hwnd(form->hourSpin), UDM_GETBUDDY, 0, 0), 0);
    EXPECT_EQ(style(form->hourSpin) & WS_TABSTOP, 0u);
    EXPECT_NE(style(form->hour) & WS_TABSTOP, 0u);
    EXPECT_NE(GetWindowLongW(Hwnd(form->hour), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    // Arrow keys stay within the radios: the group starts at the first one.
    EXPECT_NE(style(form->mode1) & WS_GROUP, 0u);
    EXPECT_EQ(style(form->mode2) & WS_GROUP, 0u);
    // A single fixed border and no caption buttons.
    EXPECT_EQ(style(form) & (WS_SYSMENU | WS_THICKFRAME), 0u);
    EXPECT_EQ(style(form) & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
}

// The pixels of one image of an image list, as 32-bit colours.
std::vector<DWORD> ImagePixels(HIMAGELIST list, int index) {
    IMAGEINFO info{};
    ImageList_GetImageInfo(list, index, &info);
    int w = info.rcImage.right - info.rcImage.left, h = info.rcImage.bottom - info.rcImage.top;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL);
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + w * h);
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

TEST_F(BackendControls, BitmapButtonsShowTheirStockGlyphPerState) {
    BUTTON_IMAGELIST images{};
    ASSERT_TRUE(SendMessageW(Hwnd(form->ok), BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images)));
    ASSERT_NE(images.himl, nullptr);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images.himl, &cx, &cy);
    EXPECT_EQ(cx, Scaled(16));
    EXPECT_EQ(cy, Scaled(16));
    // One image per push-button state (normal, hot, pressed, disabled,
    // defaulted, focused): greyed only when disabled.
    constexpr int hot = 1, disabled = 3, defaulted = 4;
    std::vector<DWORD> normal = ImagePixels(images.himl, 0);
    EXPECT_EQ(ImagePixels(images.himl, hot), normal);
    EXPECT_EQ(ImagePixels(images.himl, defaulted), normal);
    EXPECT_NE(ImagePixels(images.himl, disabled), normal);
    // The key colour is see-through: the white behind shows in the corner.
    EXPECT_EQ(normal.back() & 0xFFFFFF, 0xFFFFFFu);

    BUTTON_IMAGELIST none{};
    SendMessageW(Hwnd(form->address), BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&none));
    EXPECT_EQ(none.himl, nullptr);
}

TEST_F(BackendControls, ControlsSitAtTheirDesignedPlacesInTheirParents) {
    struct Row {
        TControl* control;
        TControl* parent;
        RECT want;
    };
    const Row rows[] = {
        {form->ok, form, ScaledRect(112, 184, 89, 25)},
        {form->pages, form, ScaledRect(8, 8, 385, 169)},
        {form->timeGroup, form->sheet1, ScaledRect(8, 8, 361, 65)},
        {form->hour, form->timeGroup, ScaledRect(16, 24, 33, 20)},
        {form->hourSpin, form->timeGroup, ScaledRect(49, 24, 15, 20)},
        {form->minutesSpin, form->timeGroup, ScaledRect(137, 24, 15, 20)},
        {form->mode2, form->modeGroup, ScaledRect(80, 24, 57, 17)},
        {form->sheet1, form->pages, ScaledRect(4, 24, 377, 141)},
        {form->sheet2, form->pages, ScaledRect(4, 24, 377, 141)},
        {form->trayBox, form->sheet2, ScaledRect(16, 56, 177, 17)},
    };
    for (const Row& row : rows) {
        HWND h = Hwnd(row.control);
        EXPECT_EQ(GetParent(h), Hwnd(row.parent)) << row.control->Caption();
        EXPECT_TRUE(SameRect(PlaceOf(h), row.want)) << row.control->Caption();
    }

    RECT client;
    GetClientRect(Hwnd(form), &client);
    EXPECT_TRUE(SameRect(client, ScaledRect(0, 0, 400, 216)));

    // A sheet without a designed place fills the tab control's display area.
    HWND tabs = Hwnd(form->pages);
    RECT display;
    GetClientRect(tabs, &display);
    TabCtrl_AdjustRect(tabs, FALSE, &display);
    EXPECT_EQ(GetParent(Hwnd(form->sheet3)), tabs);
    EXPECT_TRUE(SameRect(PlaceOf(Hwnd(form->sheet3)), display));
    EXPECT_TRUE(GetWindowLongW(Hwnd(form->sheet1), GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongW(Hwnd(form->sheet2), GWL_STYLE) & WS_VISIBLE);
}

TEST_F(BackendControls, LabelsTakeTheSizeOfTheirTextInTheFaceShownFromTheirPlace) {
    struct Row {
        TLabel* label;
        int left, top;
    };
    const Row rows[] = {{form->hourLabel, 72, 28}, {form->title, 16, 16}, {form->addressLabel, 0, 98}};
    for (const Row& row : rows) {
        HWND h = Hwnd(row.label);
        ASSERT_NE(h, nullptr);
        std::wstring text = TextOf(h);
        // The room the system gives the text in the label's own font.
        HDC dc = GetDC(h);
        HGDIOBJ was = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
        SIZE extent{};
        ASSERT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent));
        SelectObject(dc, was);
        ReleaseDC(h, dc);
        RECT r = PlaceOf(h);
        SCOPED_TRACE(::testing::Message() << row.label->Caption() << " needs " << extent.cx << "x" << extent.cy
                                          << ", is at (" << r.left << "," << r.top << ")-(" << r.right << ","
                                          << r.bottom << ")");
        EXPECT_EQ(r.left, Scaled(row.left));
        EXPECT_EQ(r.top, Scaled(row.top));
        // All of it, and no more than the designed pixel it is rounded up to.
        EXPECT_GE(r.right - r.left, extent.cx);
        EXPECT_GE(r.bottom - r.top, extent.cy);
        EXPECT_LT(r.right - r.left, extent.cx + Scaled(1) + 1);
        EXPECT_LT(r.bottom - r.top, extent.cy + Scaled(1) + 1);
    }
    // The designed width was too narrow for the face that stands in here.
    EXPECT_GT(form->addressLabel->Bounds().Width, 53);
    // A label given a fixed size keeps it, whatever its text.
    form->addressLabel->SetAutoSize(false);
    form->addressLabel->SetBounds(0, 98, 53, 12);
    form->addressLabel->SetCaption("Homepage and more");
    EXPECT_TRUE(SameRect(PlaceOf(Hwnd(form->addressLabel)), ScaledRect(0, 98, 53, 12)));
    form->addressLabel->SetAutoSize(true);
    EXPECT_GT(PlaceOf(Hwnd(form->addressLabel)).right, Scaled(100));
}

TEST(BackendPages, APagesControlsAreMadeWhenItIsFirstShownInTabOrder) {
    auto* form = new TestForm(Application);
    form->Show();
    Pump();
    EXPECT_NE(Hwnd(form->hour), nullptr);
    EXPECT_EQ(Hwnd(form->sheet2), nullptr);
    EXPECT_EQ(Hwnd(form->trayBox), nullptr);
    EXPECT_EQ(Hwnd(form->address), nullptr);

    // The tabs show every page, made or not, and hear of a new caption.
    HWND tabs = Hwnd(form->pages);
    ASSERT_EQ(TabCtrl_GetItemCount(tabs), 3);
    form->sheet3->SetCaption("情報");
    EXPECT_EQ(TabText(tabs, 2), L"情報");
    EXPECT_EQ(Hwnd(form->sheet3), nullptr);

    // Chosen as a user does, on the tab control.
    SendMessageW(tabs, TCM_SETCURFOCUS, 1, 0);
    Pump();
    ASSERT_EQ(form->pages->ActivePage(), form->sheet2);
    HWND box = Hwnd(form->trayBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetParent(box), Hwnd(form->sheet2));
    EXPECT_EQ(Hwnd(form->sheet3), nullptr);
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_TRUE(SameRect(PlaceOf(box), ScaledRect(16, 56, 177, 17)));
    EXPECT_EQ(TextOf(box), L"タスクトレイからアイコンを消す");
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)),
              reinterpret_cast<HFONT>(SendMessageW(Hwnd(form->hour), WM_GETFONT, 0, 0)));

    // Siblings lie in tab order, those outside it after them: the dialog
    // keys walk this order. A label that its text made reach into a
    // neighbour lies just above that neighbour, so the whole text shows.
    std::vector<HWND> expected;
    for (TControl* c : form->sheet2->ControlsInTabOrder())
        if (c != form->addressLabel) expected.push_back(Hwnd(c));
    RECT label = PlaceOf(Hwnd(form->addressLabel)), button = PlaceOf(Hwnd(form->address)), both;
    ASSERT_TRUE(IntersectRect(&both, &label, &button)) << "the face here is no wider than the designed one";
    expected.insert(std::find(expected.begin(), expected.end(), Hwnd(form->address)), Hwnd(form->addressLabel));
    std::vector<HWND> stacked;
    for (HWND h = GetWindow(Hwnd(form->sheet2), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) stacked.push_back(h);
    EXPECT_EQ(stacked, expected);
    std::vector<HWND> inGroup;
    for (HWND h = GetWindow(Hwnd(form->timeGroup), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) inGroup.push_back(h);
    ASSERT_EQ(inGroup.size(), 6u);  // five controls and the group's frame beneath them
    EXPECT_EQ(std::vector<HWND>(inGroup.begin(), inGroup.end() - 1),
              (std::vector<HWND>{Hwnd(form->hour), Hwnd(form->minutes), Hwnd(form->hourSpin),
                                 Hwnd(form->minutesSpin), Hwnd(form->hourLabel)}));
    delete form;
    Pump();
}

TEST_F(BackendControls, FontsAndColoursComeFromThePortableFont) {
    struct Row {
        TControl* control;
        int height;
        LONG weight;
    };
    const Row rows[] = {
        {form->hour, -12, FW_NORMAL},
        {form->hourLabel, -12, FW_NORMAL},
        {form->title, -24, FW_BOLD},
    };
    for (const Row& row : rows) {
        auto font = reinterpret_cast<HFONT>(SendMessageW(Hwnd(row.control), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW lf{};
        GetObjectW(font, sizeof lf, &lf);
        EXPECT_EQ(lf.lfHeight, Scaled(row.height));
        EXPECT_EQ(lf.lfWeight, row.weight);
        EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
        EXPECT_STREQ(lf.lfFaceName, L"ＭＳ Ｐゴシック");
    }

    // The colour is given at paint time, through the parent's colour request.
    auto textColour = [](TControl* label) {
        HDC dc = CreateCompatibleDC(nullptr);
        SendMessageW(GetParent(Hwnd(label)), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(Hwnd(label)));
        COLORREF colour = GetTextColor(dc);
        DeleteDC(dc);
        return colour;
    };
    EXPECT_EQ(textColour(form->title), RGB(255, 0, 0));
    EXPECT_EQ(textColour(form->hourLabel), RGB(0, 0, 0));
    form->hourLabel->SetEnabled(false);
    EXPECT_EQ(textColour(form->hourLabel), GetSysColor(COLOR_GRAYTEXT));
}

TEST_F(BackendControls, PortableChangesReachTheNativeControls) {
    form->ok->SetCaption("ソフトの終了");
    EXPECT_EQ(TextOf(Hwnd(form->ok)), L"ソフトの終了");

    form->minutes->SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(Hwnd(form->minutes)));
    form->minutes->SetEnabled(true);
    EXPECT_TRUE(IsWindowEnabled(Hwnd(form->minutes)));

    form->hourLabel->SetVisible(false);
    EXPECT_FALSE(GetWindowLongW(Hwnd(form->hourLabel), GWL_STYLE) & WS_VISIBLE);

    form->trayBox->SetBounds(20, 60, 150, 17);
    EXPECT_TRUE(SameRect(PlaceOf(Hwnd(form->trayBox)), ScaledRect(20, 60, 150, 17)));

    form->mode2->SetChecked(true);
    EXPECT_EQ(SendMessageW(Hwnd(form->mode2), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(Hwnd(form->mode1), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    form->ok->SetDefault(false);
    form->help->SetDefault(true);
    EXPECT_EQ(GetWindowLongW(Hwnd(form->help), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongW(Hwnd(form->ok), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    LRESULT def = SendMessageW(Hwnd(form), DM_GETDEFID, 0, 0);
    EXPECT_EQ(HIWORD(def), DC_HASDEFID);
    EXPECT_EQ(LOWORD(def), GetDlgCtrlID(Hwnd(form->help)));

    form->pages->SetActivePage(form->sheet2);
    EXPECT_EQ(TabCtrl_GetCurSel(Hwnd(form->pages)), 1);
    EXPECT_FALSE(GetWindowLongW(Hwnd(form->sheet1), GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(GetWindowLongW(Hwnd(form->sheet2), GWL_STYLE) & WS_VISIBLE);

    form->sheet1->SetCaption("動作設定Ⅱ");
    EXPECT_EQ(TabText(Hwnd(form->pages), 0), L"動作設定Ⅱ");
}

TEST_F(BackendControls, ClicksGoThroughThePortableRules) {
    SendMessageW(Hwnd(form->mode2), BM_CLICK, 0, 0);
    EXPECT_TRUE(form->mode2->Checked());
    EXPECT_FALSE(form->mode1->Checked());
    EXPECT_EQ(SendMessageW(Hwnd(form->mode1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(Hwnd(form->mode2), BM_GETCHECK, 0, 0), BST_CHECKED);

    SendMessageW(Hwnd(form->trayBox), BM_CLICK, 0, 0);
    EXPECT_TRUE(form->trayBox->Checked());
    EXPECT_EQ(SendMessageW(Hwnd(form->trayBox), BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(Hwnd(form->trayBox), BM_CLICK, 0, 0);
    EXPECT_FALSE(form->trayBox->Checked());
    EXPECT_EQ(SendMessageW(Hwnd(form->trayBox), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // A disabled button's click is refused by the portable button.
    form->help->SetEnabled(false);
    SendMessageW(Hwnd(form), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Hwnd(form->help)), BN_CLICKED),
                 reinterpret_cast<LPARAM>(Hwnd(form->help)));
    SendMessageW(Hwnd(form->ok), BM_CLICK, 0, 0);

    EXPECT_EQ(form->events, (std::vector<AnsiString>{"mode2", "tray on", "tray off", "ok"}));

    // A click on the second tab selects the page through the page control.
    RECT tab;
    SendMessageW(Hwnd(form->pages), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
    LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    SendMessageW(Hwnd(form->pages), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(Hwnd(form->pages), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(form->pages->ActivePage(), form->sheet2);
    EXPECT_TRUE(GetWindowLongW(Hwnd(form->sheet2), GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongW(Hwnd(form->sheet1), GWL_STYLE) & WS_VISIBLE);
}

TEST_F(BackendControls, TypedTextReachesThePortableEditInCodePage932) {
    const struct {
        const wchar_t* typed;
        const char* stored;
    } rows[] = {
        {L"12", "12"},
        {L"１２", "１２"},
        {L"ソ表", "ソ表"},
        {L"", ""},
    };
    for (const auto& row : rows) {
        SendMessageW(Hwnd(form->hour), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(row.typed));
        EXPECT_EQ(form->hour->Text(), row.stored);
    }
}

TEST_F(BackendControls, SpinnerArrowsAndKeysStepThroughThePortableSpinner) {
    for (const SpinCase& row : kSpinCases) {
        TEdit* edit = form->*row.edit;
        TUpDown* spin = form->*row.spin;
        edit->SetText(row.start);
        HWND arrows = Hwnd(spin);
        RECT r;
        GetClientRect(arrows, &r);
        switch (row.input) {
            case UpArrow:
            case DownArrow: {
                int y = row.input == UpArrow ? r.bottom / 4 : r.bottom * 3 / 4;
                SendMessageW(arrows, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, y));
                SendMessageW(arrows, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, y));
                break;
            }
            case UpKey:
            case DownKey:
                SendMessageW(Hwnd(edit), WM_KEYDOWN, row.input == UpKey ? VK_UP : VK_DOWN, 0);
                break;
        }
        EXPECT_EQ(edit->Text(), row.shown) << "from " << row.start << " input " << row.input;
        EXPECT_EQ(TextOf(Hwnd(edit)), std::wstring(row.shown, row.shown + strlen(row.shown)));
        EXPECT_EQ(IntToStr(spin->Position()), row.shown);
    }
}

TEST_F(BackendControls, DialogKeysWorkInTheDesignedOrder) {
    ShowAndFocus(form->ok);
    ASSERT_EQ(GetFocus(), Hwnd(form->ok));

    // Tab walks the designed order through the page and its groups; the
    // spinners take no focus, and of the radios only the checked one.
    const TControl* forward[] = {form->help, form->pages, form->hour, form->minutes, form->mode1, form->ok};
    for (const TControl* next : forward) {
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        Pump();
        EXPECT_EQ(GetFocus(), Hwnd(next)) << next->Caption();
    }

    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    Pump();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(GetFocus(), Hwnd(form->mode1));

    // An arrow moves to the next radio of the group and checks it, and
    // wraps within the group.
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_RIGHT, 0);
    Pump();
    EXPECT_EQ(GetFocus(), Hwnd(form->mode2));
    EXPECT_TRUE(form->mode2->Checked());
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_RIGHT, 0);
    Pump();
    EXPECT_EQ(GetFocus(), Hwnd(form->mode1));
    EXPECT_TRUE(form->mode1->Checked());

    // Enter in an edit presses the default button; Alt+H the help button.
    SetFocus(Hwnd(form->hour));
    PostMessageW(Hwnd(form->hour), WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    PostMessageW(Hwnd(form->hour), WM_SYSCHAR, 'h', 1 << 29);
    Pump();
    EXPECT_EQ(form->events, (std::vector<AnsiString>{"mode2", "mode1", "ok", "help"}));
}

TEST_F(BackendControls, HintsAreToolsOfTheFormsTooltip) {
    // Tips come with the form's showing: none can be pointed at before.
    EXPECT_EQ(TooltipOwnedBy(Hwnd(form)), nullptr);
    form->Show();
    Pump();
    HWND tooltip = TooltipOwnedBy(Hwnd(form));
    ASSERT_NE(tooltip, nullptr);

    auto tipOf = [&](TControl* c) {
        wchar_t text[128] = L"";
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = Hwnd(form);
        tool.uId = reinterpret_cast<UINT_PTR>(Hwnd(c));
        tool.lpszText = text;
        if (!SendMessageW(tooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) return std::wstring(L"(none)");
        SendMessageW(tooltip, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
        return std::wstring(text);
    };
    EXPECT_EQ(tipOf(form->timeGroup), L"指定した時間にwindowsを終了します");
    // The children take their group's hint; controls outside it have none.
    EXPECT_EQ(tipOf(form->hour), L"指定した時間にwindowsを終了します");
    EXPECT_EQ(tipOf(form->ok), L"(none)");

    form->timeGroup->Hint = "別のヒント";
    form->timeGroup->Peer()->Changed(Prop::Hint);
    EXPECT_EQ(tipOf(form->timeGroup), L"別のヒント");

    // Changed while hidden, a tip is right once the form shows again.
    form->Hide();
    form->timeGroup->Hint = "三つ目のヒント";
    form->timeGroup->Peer()->Changed(Prop::Hint);
    form->Show();
    Pump();
    EXPECT_EQ(tipOf(form->timeGroup), L"三つ目のヒント");
}

TEST_F(BackendControls, TimerFiresThroughThePortableTimer) {
    bool fired = false;
    TTimer timer(nullptr);
    timer.OnTimer = [&](TObject*) { fired = true; };
    timer.SetInterval(10);
    // Waits for the tick without asserting when it comes.
    for (int i = 0; i < 500 && !fired; ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Pump();
    }
    EXPECT_TRUE(fired);
}

TEST_F(BackendControls, PopupMenuIsBuiltFromThePortableItems) {
    ShowAndFocus(form->ok);
    TPopupMenu menu(nullptr);
    const struct {
        const char* caption;
        bool enabled;
    } items[] = {{"再設定", true}, {"-", true}, {"残りｘ分", false}, {"終了する", true}};
    for (const auto& i : items) {
        auto* item = new TMenuItem(&menu);
        item->Caption = i.caption;
        item->Enabled = i.enabled;
        menu.Items.push_back(item);
    }
    // Keys typed once the menu is open drive it. Up from nothing selected
    // takes the last item; Up again skips the separator only, so the
    // greyed item can be reached but not chosen.
    const struct {
        std::vector<WORD> keys;
        TMenuItem* chosen;
    } rows[] = {
        {{VK_UP, VK_RETURN}, menu.Items[3]},
        {{VK_DOWN, VK_RETURN}, menu.Items[0]},
        {{VK_UP, VK_UP, VK_RETURN, VK_ESCAPE}, nullptr},
        {{VK_ESCAPE}, nullptr},
    };
    for (const auto& row : rows) {
        UINT_PTR fallback = TypeWhenMenuOpens(row.keys);
        TMenuItem* chosen = sys::TrackPopupMenu(menu, 100, 100, 0, form->Peer()->Handle());
        KillTimer(nullptr, fallback);
        Pump();
        EXPECT_EQ(chosen, row.chosen) << "keys " << row.keys.size();
    }
}

TEST(BackendApplication, TheApplicationWindowCarriesTheButtonAndClosesTheMainForm) {
    TApplication* outer = Application;
    {
        TApplication application;
        application.Initialize();
        application.SetTitle("ソフト");
        TestForm* main = nullptr;
        application.CreateForm(main);
        HWND app = win32::ToHwnd(application.Handle());
        EXPECT_FALSE(IsWindowVisible(app));  // made hidden; running shows it
        // What running does first: the form, then the taskbar button,
        // which leaves the form active.
        main->Show();
        sys::ShowWindow(application.Handle(), SW_SHOWNA);
        HWND form = Hwnd(main);

        EXPECT_TRUE(IsWindowVisible(app));
        EXPECT_EQ(GetActiveWindow(), form);
        EXPECT_EQ(GetWindow(form, GW_OWNER), app);
        EXPECT_EQ(GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
        EXPECT_EQ(GetWindowLongW(app, GWL_STYLE) & (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
        // Shown the first time in the middle of the screen.
        RECT placed;
        GetWindowRect(form, &placed);
        EXPECT_LE(std::abs((placed.left + placed.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
        EXPECT_LE(std::abs((placed.top + placed.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);

        // The session's questions go to the main form, which never refuses;
        // its end reaches the program once, however many windows are told.
        EXPECT_EQ(SendMessageW(app, WM_QUERYENDSESSION, 0, 0), 1);
        SendMessageW(app, WM_ENDSESSION, TRUE, 0);
        SendMessageW(form, WM_ENDSESSION, TRUE, 0);
        SendMessageW(app, WM_ENDSESSION, TRUE, 0);
        EXPECT_EQ(main->sessionEnds, 1);
        ShowWindow(app, SW_HIDE);
        EXPECT_FALSE(IsWindowVisible(app));
        EXPECT_TRUE(IsWindowVisible(form));

        // Close on the taskbar button closes the main form, which ends the program.
        EXPECT_FALSE(application.Terminated());
        SendMessageW(app, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(application.Terminated());

        // The title set after the window was made is its caption;
        // terminated, the loop returns at once.
        sys::RunMessageLoop(application);
        EXPECT_EQ(TextOf(app), L"ソフト");
        // And no wake-up is left behind to close the boxes of the way out.
        MSG left;
        EXPECT_FALSE(PeekMessageW(&left, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
        TApplication::ExitStep();
    }
    Application = outer;
}

}  // namespace
