// The shell link through the system's shell-link object, by its wide
// interface: the program's code page 932 paths are converted with code page
// 932 whatever the system's own code page, so the target is the real file.
#include "Errors_win.h"
#include "Text_win.h"
#include "services/Shell.h"
#include "Windows_win.h"
#include <objbase.h>
#include <shobjidl.h>

namespace {

// COM is loaded on the first shortcut write, not at start: most runs never
// need it, and loading it costs every start-up.
HMODULE Ole32() {
    static HMODULE module = ::LoadLibraryW(L"ole32.dll");
    return module;
}

template <class Function>
Function Entry(const char* name) {
    HMODULE module = Ole32();
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

// Text for the system, exactly: a path with bytes that are not code page
// 932 is refused as such rather than passed on altered.
sys::Result Convert(const AnsiString& text, win32::WideString& wide) {
    if (win32::WidenStrict(text, wide)) return sys::Success();
    return win32::SystemFailure(ERROR_NO_UNICODE_TRANSLATION);
}

sys::Result Checked(HRESULT hr) { return SUCCEEDED(hr) ? sys::Success() : win32::HResultFailure(hr); }

// The link file keeps its target in the system's own code page as well,
// and some shells read only that back (Wine's does, and then starts
// nothing): a target with letters that code page lacks goes in by its
// short name, which names the same file in plain letters.
win32::WideString TargetForLinkFile(const win32::WideString& target) {
    BOOL lossy = FALSE;
    // Fails outright where the system's code page takes no such question (UTF-8): nothing is lost there.
    if (!::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, target.c_str(), -1, nullptr, 0, nullptr, &lossy) ||
        !lossy)
        return target;
    DWORD n = ::GetShortPathNameW(target.c_str(), nullptr, 0);
    if (n == 0) return target;
    win32::WideString shortName(n, L'\0');
    DWORD got = ::GetShortPathNameW(target.c_str(), &shortName[0], n);
    if (got == 0 || got >= n) return target;
    shortName.resize(got);
    return shortName;
}

class WinShellLink final : public sys::ShellLink {
public:
    explicit WinShellLink(IShellLinkW* link) : link_(link) {}
    ~WinShellLink() override { link_->Release(); }
    WinShellLink(const WinShellLink&) = delete;
    WinShellLink& operator=(const WinShellLink&) = delete;

    sys::Result SetPath(const AnsiString& target) override {
        win32::WideString wide;
        sys::Result converted = Convert(target, wide);
        if (!converted) return converted;
        // A link holds its target within the system's path limit, zero
        // included; a longer one would be kept as a broken stub.
        win32::WideString kept = TargetForLinkFile(wide);
        if (kept.size() + 1 > MAX_PATH) return win32::SystemFailure(ERROR_FILENAME_EXCED_RANGE);
        return Checked(link_->SetPath(kept.c_str()));
    }

    sys::Result SetArguments(const AnsiString& arguments) override {
        win32::WideString wide;
        sys::Result converted = Convert(arguments, wide);
        return converted ? Checked(link_->SetArguments(wide.c_str())) : converted;
    }

    sys::Result Save(const AnsiString& linkPath) override {
        win32::WideString wide;
        sys::Result converted = Convert(linkPath, wide);
        if (!converted) return converted;
        // The file is named within the system's path limit, zero included.
        if (wide.size() + 1 > MAX_PATH) return win32::SystemFailure(ERROR_FILENAME_EXCED_RANGE);
        IPersistFile* file = nullptr;
        HRESULT hr = link_->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
        if (SUCCEEDED(hr)) {
            hr = file->Save(wide.c_str(), TRUE);
            file->Release();
        }
        return Checked(hr);
    }

private:
    IShellLinkW* link_;
};

}  // namespace

sys::Result sys::CreateShellLink(std::unique_ptr<ShellLink>& link) {
    link.reset();
    auto initialize = Entry<HRESULT(WINAPI*)(LPVOID)>("CoInitialize");
    auto create = Entry<HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*)>("CoCreateInstance");
    if (!initialize || !create) return win32::HResultFailure(CO_E_NOTINITIALIZED);
    // Already initialised on this thread is as good.
    initialize(nullptr);
    IShellLinkW* shellLink = nullptr;
    HRESULT hr = create(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                        reinterpret_cast<void**>(&shellLink));
    if (FAILED(hr)) return win32::HResultFailure(hr);
    link = std::make_unique<WinShellLink>(shellLink);
    return Success();
}
