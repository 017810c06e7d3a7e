/*
 * Reads a shortcut back through the shell's own COM link object and expands short path names;
 * failure shows only as ok left false or an empty string.
 */
#include "Shortcut.h"
#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

Shortcut ReadShortcut(const std::wstring& lnk) {
    Shortcut out;
    HRESULT init = CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            if (SUCCEEDED(file->Load(lnk.c_str(), STGM_READ))) {
                wchar_t path[MAX_PATH] = L"", args[MAX_PATH] = L"";
                // The raw path keeps environment variables such as %windir% unexpanded.
                out.ok = SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
                         SUCCEEDED(link->GetArguments(args, MAX_PATH));
                out.path = path;
                out.arguments = args;
            }
            file->Release();
        }
        link->Release();
    }
    // Only a successful CoInitialize, S_FALSE included, may be balanced here, and only after both
    // interfaces are released.
    if (SUCCEEDED(init)) CoUninitialize();
    return out;
}

std::wstring LongPath(const std::wstring& path) {
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = GetLongPathNameW(path.c_str(), buffer, MAX_PATH * 2);
    // Zero means failure; 520 or more is the size needed, with no usable text in the buffer.
    return n > 0 && n < MAX_PATH * 2 ? std::wstring(buffer, n) : std::wstring();
}
