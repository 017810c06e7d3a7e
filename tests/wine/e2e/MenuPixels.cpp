#include "MenuPixels.h"
#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace e2e {

const std::wstring& MenuAlphabet() {
    // The icon menu's captions: 残りN分, 残りｘ分, the clock's 終了時刻はH時M分,
    // 再設定 and 終了する; ':' for times written the short way.
    static const std::wstring letters = L"0123456789:残りｘ分終了時刻は再設定する";
    return letters;
}

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
    bool operator<(const Rgb& o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};

Rgb FromPixel(std::uint32_t p) {
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}
Rgb FromColor(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }
Rgb SysColor(int index) { return FromColor(GetSysColor(index)); }
int Distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
int Brightness(const Rgb& c) { return c.r + c.g + c.b; }

std::wstring Hex(const Rgb& c) {
    wchar_t s[16];
    wsprintfW(s, L"#%02x%02x%02x", c.r, c.g, c.b);
    return s;
}

// How far a pixel has gone from the background towards the ink colour: 0 is
// background, 1 is ink; what lies beyond the background on the far side
// (the light copy under embossed grey text) counts as background.
float Coverage(const Rgb& p, const Rgb& bg, const Rgb& ink) {
    int dr = ink.r - bg.r, dg = ink.g - bg.g, db = ink.b - bg.b;
    int den = dr * dr + dg * dg + db * db;
    if (den == 0) return 0;
    float a = static_cast<float>((p.r - bg.r) * dr + (p.g - bg.g) * dg + (p.b - bg.b) * db) / den;
    return std::min(1.0f, std::max(0.0f, a));
}

// A pixel that is plainly not background: faint edge pixels of smoothed
// text are left to the glyph matching.
constexpr int kInkDistance = 48;
constexpr float kInkCoverage = 0.25f;

// ---- glyphs drawn here in the menu font ----

struct Glyph {
    wchar_t letter = 0;
    int advance = 0;
    int width = 0, height = 0;  // the picture, with room around the cell
    int originX = 0, originY = 0;  // where the pen and the cell's top are in it
    int inkLeft = 0;  // first column with ink, from the pen
    std::vector<float> coverage;
    float At(int x, int y) const { return coverage[static_cast<std::size_t>(y) * width + x]; }
};

struct MenuFont {
    HFONT font = nullptr;
    int cell = 0;  // the height of a line of it
};

const MenuFont& TheMenuFont() {
    static const MenuFont font = [] {
        MenuFont f;
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return f;
        f.font = CreateFontIndirectW(&metrics.lfMenuFont);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, f.font);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        f.cell = tm.tmHeight;
        SelectObject(dc, old);
        DeleteDC(dc);
        return f;
    }();
    return font;
}

// Each letter as the menu draws it: the same font, ink and background, so
// smoothed edges come out as they do on screen.
std::vector<Glyph> DrawGlyphs(const Rgb& ink, const Rgb& bg) {
    std::vector<Glyph> glyphs;
    const MenuFont& mf = TheMenuFont();
    if (!mf.font || mf.cell <= 0) return glyphs;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, mf.font);
    const int margin = mf.cell / 2 + 1;
    for (wchar_t letter : MenuAlphabet()) {
        Glyph g;
        g.letter = letter;
        SIZE size{};
        GetTextExtentPoint32W(dc, &letter, 1, &size);
        g.advance = size.cx;
        g.originX = margin;
        g.originY = margin;
        g.width = g.advance + 2 * margin;
        g.height = mf.cell + 2 * margin;
        void* bits = nullptr;
        HBITMAP bitmap = MakePixelBitmap(dc, g.width, g.height, bits);
        if (!bitmap || !bits) continue;
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        RECT all{0, 0, g.width, g.height};
        HBRUSH brush = CreateSolidBrush(RGB(bg.r, bg.g, bg.b));
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(ink.r, ink.g, ink.b));
        TextOutW(dc, g.originX, g.originY, &letter, 1);
        GdiFlush();
        const auto* px = static_cast<const std::uint32_t*>(bits);
        g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
        g.inkLeft = g.width;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                float a = Coverage(FromPixel(px[y * g.width + x]), bg, ink);
                g.coverage[static_cast<std::size_t>(y) * g.width + x] = a;
                if (a >= kInkCoverage) g.inkLeft = std::min(g.inkLeft, x - g.originX);
            }
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        glyphs.push_back(std::move(g));
    }
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    return glyphs;
}

const std::vector<Glyph>& GlyphsFor(const Rgb& ink, const Rgb& bg) {
    static std::map<std::pair<Rgb, Rgb>, std::vector<Glyph>> drawn;
    auto key = std::make_pair(ink, bg);
    auto it = drawn.find(key);
    if (it == drawn.end()) it = drawn.emplace(key, DrawGlyphs(ink, bg)).first;
    return it->second;
}

// ---- one item's row ----

struct Row {
    int top = 0, bottom = 0;  // the picture's rows that belong to it
    int left = 0, right = 0;  // its columns: a highlight does not reach the menu's edges
    Rgb bg, ink;
    std::vector<float> coverage;  // per pixel of the whole width, rows top..bottom
    int width = 0;
    float At(int x, int y) const {
        if (x < left || x >= right || y < top || y >= bottom) return 0;
        return coverage[static_cast<std::size_t>(y - top) * width + x];
    }
};

// How badly the letter drawn with its pen at PX and its cell's top at Y0
// explains the row there: the differing coverage over the coverage present,
// 0 for a perfect match. Inside its advance every pixel counts; beyond it
// only the letter's own ink, since a neighbour's may lie there.
double Mismatch(const Row& row, const Glyph& g, int px, int y0) {
    double differ = 0, present = 0;
    for (int ty = 0; ty < g.height; ++ty) {
        int y = y0 - g.originY + ty;
        for (int tx = 0; tx < g.width; ++tx) {
            float t = g.At(tx, ty);
            bool inside = tx >= g.originX && tx < g.originX + g.advance;
            if (!inside && t == 0) continue;
            float o = row.At(px - g.originX + tx, y);
            if (inside) {
                differ += std::abs(o - t);
                present += std::max(o, t);
            } else {
                differ += std::max(0.0f, t - o);
                present += t;
            }
        }
    }
    return differ / std::max(present, 1.0);
}

struct Match {
    const Glyph* glyph = nullptr;
    double score = 1e9, runnerUp = 1e9;  // the best and the best other letter
    int px = 0, y0 = 0;
};

void Consider(Match& m, const Glyph& g, double score, int px, int y0) {
    if (score < m.score) {
        if (m.glyph && m.glyph->letter != g.letter) m.runnerUp = m.score;
        m.glyph = &g;
        m.score = score;
        m.px = px;
        m.y0 = y0;
    } else if (m.glyph && g.letter != m.glyph->letter && score < m.runnerUp) {
        m.runnerUp = score;
    }
}

// Accepted: close to the drawn letter, and clearly closer than any other.
constexpr double kMargin = 0.08;
bool Accepted(const Match& m) {
    return m.glyph && m.score <= kLetterAccepted && m.runnerUp - m.score >= kMargin;
}

struct LineReading {
    std::wstring text;
    double worst = 0;  // the worst score among the letters read
};

LineReading ReadLine(const Row& row) {
    LineReading out;
    const std::vector<Glyph>& glyphs = GlyphsFor(row.ink, row.bg);
    const int cell = TheMenuFont().cell;
    if (glyphs.empty()) {
        out.text = L"<no menu font>";
        return out;
    }
    std::vector<bool> inkColumn(row.width, false);
    int inkTop = row.bottom, inkBottom = row.top;
    for (int y = row.top; y < row.bottom; ++y)
        for (int x = row.left; x < row.right; ++x)
            if (row.At(x, y) >= kInkCoverage) {
                inkColumn[x] = true;
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y + 1);
            }
    auto nextInk = [&](int from) {
        for (int x = std::max(from, 0); x < row.width; ++x)
            if (inkColumn[x]) return x;
        return row.width;
    };
    int start = nextInk(0);
    if (start == row.width) return out;
    int widestBearing = 0;
    for (const Glyph& g : glyphs) widestBearing = std::max(widestBearing, g.inkLeft);

    // The first letter fixes the line's height on the row: its cell may sit
    // anywhere that keeps the ink inside the line.
    Match first;
    for (const Glyph& g : glyphs)
        for (int y0 = inkBottom - cell - 1; y0 <= inkTop + 1; ++y0)
            for (int dx = -1; dx <= 1; ++dx) {
                int px = start - g.inkLeft + dx;
                Consider(first, g, Mismatch(row, g, px, y0), px, y0);
            }
    const int y0 = first.y0;
    int px = first.px;
    bool lost = false;  // after an unknown letter the pen may be off a little
    for (int step = 0; step < 200; ++step) {
        int ink = nextInk(px);
        if (ink >= row.width) break;
        if (ink - px > widestBearing + 1) {
            // A blank no letter of ours leaves: a space or something unknown.
            out.text += L'?';
            out.worst = std::max(out.worst, 1.0);
            px = ink - widestBearing;
            lost = true;
        }
        Match m;
        int jitter = lost ? 2 : 0;
        for (const Glyph& g : glyphs)
            for (int dx = -jitter; dx <= jitter; ++dx) Consider(m, g, Mismatch(row, g, px + dx, y0), px + dx, y0);
        if (!m.glyph) break;
        bool ok = Accepted(m);
        out.text += ok ? m.glyph->letter : L'?';
        out.worst = std::max(out.worst, m.score);
        px = m.px + m.glyph->advance;
        lost = !ok;
    }
    return out;
}

// ---- rows of the picture ----

enum class Band { Blank, Ink, Separator, Highlight };

struct Piece {
    Band kind;
    int top, bottom;
};

Rgb MostCommon(const Picture& p) {
    std::map<std::uint32_t, int> count;
    for (std::uint32_t px : p.pixels) ++count[px];
    std::uint32_t best = 0;
    int most = -1;
    for (const auto& c : count)
        if (c.second > most) most = c.second, best = c.first;
    return FromPixel(best);
}

// The menu without its frame, which some menus draw inside their client
// area: outer rows and columns of one colour each, other than the
// background, on every side that has one.
Picture WithoutFrame(const Picture& p, const Rgb& bg) {
    int left = 0, top = 0, right = p.width, bottom = p.height;
    auto uniform = [&](int x0, int y0, int dx, int dy, int n) {
        std::uint32_t first = p.At(x0, y0);
        if (FromPixel(first) == bg) return false;
        for (int i = 1; i < n; ++i)
            if (p.At(x0 + i * dx, y0 + i * dy) != first) return false;
        return true;
    };
    for (bool cut = true; cut && right - left > 2 && bottom - top > 2;) {
        cut = false;
        if (uniform(left, top, 0, 1, bottom - top)) ++left, cut = true;
        if (uniform(right - 1, top, 0, 1, bottom - top)) --right, cut = true;
        if (uniform(left, top, 1, 0, right - left)) ++top, cut = true;
        if (uniform(left, bottom - 1, 1, 0, right - left)) --bottom, cut = true;
    }
    Picture inner;
    inner.width = right - left;
    inner.height = bottom - top;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) inner.pixels.push_back(p.At(x, y));
    return inner;
}

}  // namespace

MenuReading ReadMenuPicture(const Picture& whole) {
    MenuReading out;
    if (whole.width <= 0 || whole.height <= 0) {
        out.trouble = L"no picture of the menu: it closed, or was never seen drawn on screen";
        return out;
    }
    const Picture picture = WithoutFrame(whole, MostCommon(whole));
    const int w = picture.width, h = picture.height;
    const MenuFont& font = TheMenuFont();
    const Rgb bg = MostCommon(picture);
    const Rgb highlights[] = {SysColor(COLOR_HIGHLIGHT), SysColor(COLOR_MENUHILIGHT)};
    auto highlightOf = [&](const Rgb& c) -> const Rgb* {
        for (const Rgb& hl : highlights)
            if (hl != bg && Distance(c, hl) <= 6) return &hl;
        return nullptr;
    };
    if (bg != SysColor(COLOR_MENU)) out.details += L"background " + Hex(bg) + L", not the menu colour; ";

    // Each row: the highlight colour over a quarter of it or more; a line of
    // one colour over half of it; some ink; or nothing.
    std::vector<Band> rows(h, Band::Blank);
    for (int y = 0; y < h; ++y) {
        int lit = 0, ink = 0, run = 0, longest = 0;
        Rgb last;
        for (int x = 0; x < w; ++x) {
            Rgb c = FromPixel(picture.At(x, y));
            if (highlightOf(c)) ++lit;
            bool differs = Distance(c, bg) >= kInkDistance;
            if (differs) ++ink;
            run = differs && x > 0 && c == last ? run + 1 : (differs ? 1 : 0);
            longest = std::max(longest, run);
            last = c;
        }
        if (lit * 4 >= w)
            rows[y] = Band::Highlight;
        else if (longest * 2 >= w)
            rows[y] = Band::Separator;
        else if (ink > 0)
            rows[y] = Band::Ink;
    }
    std::vector<Piece> pieces;
    for (int y = 0; y < h; ++y) {
        if (rows[y] == Band::Blank) continue;
        if (!pieces.empty() && pieces.back().kind == rows[y] && pieces.back().bottom == y)
            pieces.back().bottom = y + 1;
        else
            pieces.push_back({rows[y], y, y + 1});
    }
    // A letter may have blank rows across it; ink within one line's height
    // (and a pixel for an embossed copy) is one item.
    std::vector<Piece> merged;
    for (const Piece& p : pieces) {
        if (!merged.empty() && p.kind == Band::Ink && merged.back().kind == Band::Ink &&
            p.bottom - merged.back().top <= font.cell + 1)
            merged.back().bottom = p.bottom;
        else
            merged.push_back(p);
    }
    if (merged.empty()) {
        out.trouble = L"nothing drawn in the menu";
        return out;
    }

    for (std::size_t i = 0; i < merged.size(); ++i) {
        const Piece& p = merged[i];
        MenuItem item;
        if (p.kind == Band::Separator) {
            item.separator = true;
            out.items.push_back(item);
            out.details += L"---- | ";
            continue;
        }
        Row row;
        row.width = w;
        row.right = w;
        if (p.kind == Band::Highlight) {
            item.highlighted = true;
            row.top = p.top;
            row.bottom = p.bottom;
            // The band's own colour and its ends, on its first row (text
            // never reaches that far up).
            row.left = w;
            row.right = 0;
            for (int x = 0; x < w; ++x)
                if (const Rgb* hl = highlightOf(FromPixel(picture.At(x, p.top)))) {
                    if (row.left == w) row.bg = *hl;
                    row.left = std::min(row.left, x);
                    row.right = x + 1;
                }
        } else {
            // The blank rows on each side are shared with the neighbours.
            row.top = i == 0 ? 0 : (merged[i - 1].bottom + p.top + 1) / 2;
            row.bottom = i + 1 == merged.size() ? h : (p.bottom + merged[i + 1].top) / 2;
            if (i > 0 && merged[i - 1].kind != Band::Ink) row.top = std::max(row.top, merged[i - 1].bottom);
            if (i + 1 < merged.size() && merged[i + 1].kind != Band::Ink)
                row.bottom = std::min(row.bottom, merged[i + 1].top);
            row.bg = bg;
        }
        // The ink's own colour: its pixels farthest from the background are
        // fully covered, whatever the smoothing does at the edges.
        std::vector<std::pair<int, Rgb>> inked;
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = row.left; x < row.right; ++x) {
                Rgb c = FromPixel(picture.At(x, y));
                int d = Distance(c, row.bg);
                if (d < kInkDistance) continue;
                // Lighter than the menu's background: the copy under embossed text.
                if (!item.highlighted && Brightness(c) > Brightness(row.bg)) continue;
                inked.push_back({d, c});
            }
        if (inked.empty()) {
            out.items.push_back(item);
            out.details += L"(no ink) | ";
            continue;
        }
        std::sort(inked.begin(), inked.end(),
                  [](const std::pair<int, Rgb>& a, const std::pair<int, Rgb>& b) { return a.first > b.first; });
        std::size_t n = std::min<std::size_t>(3, inked.size());
        Rgb core;
        for (std::size_t k = 0; k < n; ++k) {
            core.r += inked[k].second.r;
            core.g += inked[k].second.g;
            core.b += inked[k].second.b;
        }
        core = {core.r / static_cast<int>(n), core.g / static_cast<int>(n), core.b / static_cast<int>(n)};
        // Normal text in the menu's (or the highlight's) text colour; grey in
        // the grey text colour, or the plain mid grey of classic disabled items.
        Rgb normal = SysColor(item.highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        const Rgb greys[] = {SysColor(COLOR_GRAYTEXT), Rgb{128, 128, 128}};
        row.ink = normal;
        for (const Rgb& g : greys)
            if (Distance(core, g) < Distance(core, row.ink)) {
                row.ink = g;
                item.grey = true;
            }
        row.coverage.resize(static_cast<std::size_t>(row.bottom - row.top) * w);
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = 0; x < w; ++x)
                row.coverage[static_cast<std::size_t>(y - row.top) * w + x] =
                    Coverage(FromPixel(picture.At(x, y)), row.bg, row.ink);
        LineReading line = ReadLine(row);
        item.text = line.text;
        out.items.push_back(item);
        wchar_t score[32];
        swprintf(score, 32, L"%.3f", line.worst);
        out.details += item.text + L" [rows " + std::to_wstring(row.top) + L"-" + std::to_wstring(row.bottom) +
                       L" on " + Hex(row.bg) + L", ink " + Hex(core) + L" taken as " + Hex(row.ink) + L", worst " +
                       score + L"] | ";
    }
    return out;
}

LetterLikeness MostAlikeLetters() {
    LetterLikeness closest{0, 0, 1e9};
    const Rgb ink = SysColor(COLOR_MENUTEXT), bg = SysColor(COLOR_MENU);
    const std::vector<Glyph>& glyphs = GlyphsFor(ink, bg);
    for (const Glyph& shown : glyphs) {
        // A row holding just this letter, pen at the picture's margin.
        Row row;
        row.width = row.right = shown.width;
        row.bottom = shown.height;
        row.bg = bg;
        row.ink = ink;
        row.coverage = shown.coverage;
        for (const Glyph& other : glyphs) {
            if (other.letter == shown.letter) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    double score = Mismatch(row, other, shown.originX + dx, shown.originY + dy);
                    if (score < closest.score) closest = {shown.letter, other.letter, score};
                }
        }
    }
    return closest;
}

// ---- the screen ----

HBITMAP MakePixelBitmap(HDC dc, int width, int height, void*& bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && !bits) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    return bitmap;
}

Picture CaptureScreen(const RECT& area) {
    Picture pic;
    int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return pic;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = MakePixelBitmap(dc, w, h, bits);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        if (BitBlt(dc, 0, 0, w, h, screen, area.left, area.top, SRCCOPY)) {
            GdiFlush();
            const auto* px = static_cast<const std::uint32_t*>(bits);
            pic.width = w;
            pic.height = h;
            pic.pixels.assign(px, px + static_cast<std::size_t>(w) * h);
            for (std::uint32_t& p : pic.pixels) p &= 0xFFFFFF;
        }
        SelectObject(dc, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pic;
}

namespace {
RECT ClientOnScreen(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Drawn: mostly the menu's background, and something on it.
bool Drawn(const Picture& p) {
    if (p.pixels.empty() || MostCommon(p) != SysColor(COLOR_MENU)) return false;
    for (std::uint32_t px : p.pixels)
        if (px != p.pixels.front()) return true;
    return false;
}

bool Shown(HWND menu) { return IsWindow(menu) && IsWindowVisible(menu); }
}  // namespace

Picture CaptureMenu(HWND menu, DWORD timeoutMs) {
    // A picture the menu has finished drawing: the same twice, a while apart.
    Picture last;
    DWORD start = GetTickCount();
    while (Shown(menu)) {
        Picture now = CaptureScreen(ClientOnScreen(menu));
        if (now == last && Drawn(now)) return now;
        if (GetTickCount() - start >= timeoutMs) return {};
        last = std::move(now);
        Sleep(100);
    }
    return {};
}

Picture WaitMenuChange(HWND menu, const Picture& before, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (Shown(menu)) {
        if (CaptureScreen(ClientOnScreen(menu)) != before) {
            Picture settled = CaptureMenu(menu, timeoutMs);
            return settled != before ? settled : Picture{};
        }
        if (GetTickCount() - start >= timeoutMs) return {};
        Sleep(30);
    }
    return {};
}

}  // namespace e2e
