/*
 * Scans a text once, left to right, putting the system's name over each match and copying the rest
 * unchanged.
 */
#include "window/SystemWords.h"
#include "SysUtils.h"
#include "services/SystemName.h"

namespace {
const char kWindows[] = "Windows";
constexpr std::size_t kLength = sizeof kWindows - 1;

bool WindowsAt(const AnsiString& text, std::size_t at) {
    // Keeps the reads below inside the text: 7 letters fit 9 bytes at 2, not at 3.
    if (at + kLength > text.size()) return false;
    if (text[at] != 'W' && text[at] != 'w') return false;
    // Only the first letter may vary in case, so "WINDOWS" stays.
    return text.compare(at + 1, kLength - 1, kWindows + 1) == 0;
}
}  // namespace

AnsiString ForThisSystem(const AnsiString& text) {
    const AnsiString name = sys::SystemNameForUser();
    // Returning here keeps a small "windows" as spelt.
    if (name == kWindows) return text;
    AnsiString out;
    for (std::size_t i = 0; i < text.size();) {
        if (WindowsAt(text, i)) {
            out += name;
            i += kLength;
            continue;
        }
        // A double-byte character whole: its second byte may look like a letter.
        std::size_t length = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        // A lead byte that ends the text is copied alone.
        out.append(text, i, length);
        i += length;
    }
    return out;
}
