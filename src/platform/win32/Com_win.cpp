// COM: the system's own objects, handed over as they are.
#include "ComObj.h"
#include "Services.h"
#include "Windows_win.h"
#include <objbase.h>

static_assert(sizeof(TGuid) == sizeof(GUID), "a TGuid passes as the system's GUID");

// COM is loaded on the first shortcut write, not at start: most runs never
// need it, and loading it costs every start-up.
namespace {
HMODULE Ole32() {
    static HMODULE module = ::LoadLibraryW(L"ole32.dll");
    return module;
}

template <class Function>
Function Entry(const char* name) {
    HMODULE module = Ole32();
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

constexpr HResult kComUnavailable = static_cast<HResult>(0x800401F0u);  // CO_E_NOTINITIALIZED
}  // namespace

HResult sys::CoInitialize() {
    auto initialize = Entry<HRESULT(WINAPI*)(LPVOID)>("CoInitialize");
    return initialize ? initialize(nullptr) : kComUnavailable;
}

HResult sys::CoCreateInstance(const TGuid& clsid, void* outer, std::uint32_t context, const TGuid& iid,
                              void** object) {
    auto create = Entry<HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*)>("CoCreateInstance");
    if (!create) {
        *object = nullptr;
        return kComUnavailable;
    }
    return create(reinterpret_cast<const CLSID&>(clsid), static_cast<IUnknown*>(outer), context,
                  reinterpret_cast<const IID&>(iid), object);
}

