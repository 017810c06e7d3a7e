#include "Layout.h"
#include "Driver.h"
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace e2e {

std::wstring Designed(const char* text) {
    if (!text || !*text) return std::wstring();
    int n = MultiByteToWideChar(932, 0, text, -1, nullptr, 0);
    std::wstring out(n > 0 ? n : 1, L'\0');
    MultiByteToWideChar(932, 0, text, -1, &out[0], n);
    out.resize(wcslen(out.c_str()));
    return out;
}

std::wstring KindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::BitBtn: return L"BitBtn";
        case ControlKind::Button: return L"Button";
        case ControlKind::PageControl: return L"PageControl";
        case ControlKind::TabSheet: return L"TabSheet";
        case ControlKind::GroupBox: return L"GroupBox";
        case ControlKind::Edit: return L"Edit";
        case ControlKind::UpDown: return L"UpDown";
        case ControlKind::Label: return L"Label";
        case ControlKind::RadioButton: return L"RadioButton";
        case ControlKind::CheckBox: return L"CheckBox";
    }
    return L"?";
}

std::wstring NativeClass(ControlKind kind) {
    switch (kind) {
        case ControlKind::BitBtn:
        case ControlKind::Button:
        case ControlKind::RadioButton:
        case ControlKind::CheckBox: return L"Button";
        case ControlKind::PageControl: return L"SysTabControl32";
        case ControlKind::TabSheet: return L"VelmoraSheet";
        case ControlKind::GroupBox: return L"VelmoraGroup";
        case ControlKind::Edit: return L"Edit";
        case ControlKind::UpDown: return L"msctls_updown32";
        case ControlKind::Label: return L"Static";
    }
    return L"";
}

std::wstring ShownCaption(const DesignedControl& row) {
    std::wstring caption = Designed(row.caption);
    if (caption.empty() && row.kind == ControlKind::BitBtn) {
        // The stock captions of the bitmap buttons.
        if (row.bitBtnKind == bkHelp) return L"ﾍﾙﾌﾟ(&H)";
        if (row.bitBtnKind == bkOK) return L"OK";
        if (row.bitBtnKind == bkClose) return L"閉じる(&C)";
    }
    return caption;
}

bool IsGroupFrame(HWND hwnd) {
    return SameNoCase(ClassOf(hwnd), L"Button") && (GetWindowLongW(hwnd, GWL_STYLE) & 0x0F) == BS_GROUPBOX;
}

namespace {

// Matched by their text: controls whose caption is fixed by the design.
bool MatchedByText(const DesignedControl& row) {
    return row.kind != ControlKind::Edit && !Designed(row.caption).empty();
}

bool ReadingOrder(const RECT& a, const RECT& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; }

}  // namespace

std::vector<LiveControl> MapControls(HWND form) {
    DesignedTable table = DesignedControls();
    std::vector<LiveControl> out(table.count);
    std::map<std::string, HWND> windowOf;  // the found window of each named control
    std::set<HWND> claimed;

    // Parents in order of first appearance: each is found before its children.
    std::vector<std::string> parents;
    for (std::size_t i = 0; i < table.count; ++i) {
        std::string p = table.rows[i].parent ? table.rows[i].parent : "";
        if (std::find(parents.begin(), parents.end(), p) == parents.end()) parents.push_back(p);
    }

    for (const std::string& parent : parents) {
        HWND container = parent.empty() ? form : windowOf[parent];
        std::vector<std::size_t> rows;
        for (std::size_t i = 0; i < table.count; ++i)
            if ((table.rows[i].parent ? table.rows[i].parent : "") == parent) rows.push_back(i);
        for (std::size_t i : rows) out[i].row = &table.rows[i], out[i].container = container;
        if (!container) continue;

        std::vector<HWND> children = ChildrenOf(container);
        auto candidates = [&](const std::wstring& cls) {
            std::vector<HWND> list;
            for (HWND c : children)
                if (!claimed.count(c) && SameNoCase(ClassOf(c), cls) && !IsGroupFrame(c)) list.push_back(c);
            return list;
        };

        // Fixed captions first.
        for (std::size_t i : rows) {
            const DesignedControl& row = table.rows[i];
            if (!MatchedByText(row)) continue;
            for (HWND c : candidates(NativeClass(row.kind)))
                if (TextOf(c) == Designed(row.caption)) {
                    out[i].hwnd = c;
                    claimed.insert(c);
                    break;
                }
        }
        // The rest of each class in reading order.
        std::set<std::wstring> classes;
        for (std::size_t i : rows)
            if (!MatchedByText(table.rows[i])) classes.insert(NativeClass(table.rows[i].kind));
        for (const std::wstring& cls : classes) {
            std::vector<std::size_t> designed;
            for (std::size_t i : rows)
                if (!MatchedByText(table.rows[i]) && NativeClass(table.rows[i].kind) == cls) designed.push_back(i);
            std::sort(designed.begin(), designed.end(), [&](std::size_t a, std::size_t b) {
                const DesignedControl &x = table.rows[a], &y = table.rows[b];
                return ReadingOrder(RECT{x.left, x.top, 0, 0}, RECT{y.left, y.top, 0, 0});
            });
            std::vector<HWND> live = candidates(cls);
            std::sort(live.begin(), live.end(),
                      [&](HWND a, HWND b) { return ReadingOrder(PlaceIn(a, container), PlaceIn(b, container)); });
            for (std::size_t k = 0; k < designed.size() && k < live.size(); ++k) {
                out[designed[k]].hwnd = live[k];
                claimed.insert(live[k]);
            }
        }
        for (std::size_t i : rows)
            if (out[i].hwnd) windowOf[table.rows[i].name] = out[i].hwnd;
    }
    return out;
}

HWND FindControl(HWND form, const char* name) {
    for (const LiveControl& c : MapControls(form))
        if (std::strcmp(c.row->name, name) == 0) return c.hwnd;
    return nullptr;
}

}  // namespace e2e
