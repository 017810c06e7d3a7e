#include "Text_win.h"
#include "services/Process.h"
#include "Windows_win.h"
#include <vector>

AnsiString sys::CommandLine() { return win32::Narrow(::GetCommandLineW()); }

AnsiString sys::ModuleFileName() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return AnsiString();
        if (n < path.size()) return win32::NarrowPath(win32::WideString(path.data(), n));
        path.resize(path.size() * 2);  // cut short: try a bigger buffer
    }
}

void sys::EndProcess(int code) { ::ExitProcess(static_cast<UINT>(code)); }
