// A shortcut file as the system reads it back, by its wide interface: what
// the Wine tests check a written shortcut against.
#pragma once
#include <string>

struct Shortcut {
    bool ok = false;
    std::wstring path, arguments;
};
Shortcut ReadShortcut(const std::wstring& lnk);

// The long form of a path that exists; empty when it does not.
std::wstring LongPath(const std::wstring& path);
