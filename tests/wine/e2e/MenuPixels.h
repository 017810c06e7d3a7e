// Reads a popup menu (#32768) of any process the way a user does: by the
// pixels it shows on screen. Under Wine a menu belongs to the process that
// made it, so its items cannot be asked for from outside; its picture can.
//
// Rows are told apart by their colours (separator lines, the highlight
// colour's band, text ink), an item is grey when its ink is the grey text
// colour, and its text is recognised by matching glyphs drawn here in the
// menu font, left to right. A glyph that matches none of the known
// characters well reads as '?'.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct MenuItem {
    std::wstring text;
    bool separator = false, grey = false, highlighted = false;
};

// Every character the menus under test can show; others read as '?'.
const std::wstring& MenuAlphabet();

// A piece of the screen, 0x00RRGGBB per pixel, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Picture& o) const {
        return width == o.width && height == o.height && pixels == o.pixels;
    }
    bool operator!=(const Picture& o) const { return !(*this == o); }
};

// A 32-bit bitmap of 0x00RRGGBB pixels, top row first, with its bits;
// null when it could not be made.
HBITMAP MakePixelBitmap(HDC dc, int width, int height, void*& bits);
Picture CaptureScreen(const RECT& area);
// The menu window's client area once two pictures in a row agree and show
// something; an empty picture when the window is gone.
Picture CaptureMenu(HWND menu, DWORD timeoutMs = 3000);
// Waits for the menu to show something other than BEFORE (a moved
// highlight), then for it to settle: that picture, or an empty one when
// nothing changed in time.
Picture WaitMenuChange(HWND menu, const Picture& before, DWORD timeoutMs = 3000);

struct MenuReading {
    std::vector<MenuItem> items;
    std::wstring trouble;  // empty when the picture made sense
    std::wstring details;  // per item: colours found and the worst glyph score
};
MenuReading ReadMenuPicture(const Picture& picture);

// The two letters of the alphabet most alike in the menu font, drawn as
// menu text, with how well one passes for the other, up to a pixel off
// (the first letter of a row is looked for that far): a letter is only read
// when it scores under kLetterAccepted, so even a letter missing from the
// alphabet could not pass for its closest neighbour when this is above it.
// Letters drawn as the menu draws them score 0 against the screen.
struct LetterLikeness {
    wchar_t a = 0, b = 0;
    double score = 0;
};
constexpr double kLetterAccepted = 0.12;
LetterLikeness MostAlikeLetters();

}  // namespace e2e
