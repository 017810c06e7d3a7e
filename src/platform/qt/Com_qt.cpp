// No COM here: the one object the program asks for, the shell link, is the
// backend's own, which writes an autostart entry. Text for the system as
// UTF-16 still converts.
#include "ComObj.h"
#include "Errors_qt.h"
#include "Services.h"
#include "ShellLink_qt.h"
#include "Text_qt.h"
#include <cstring>

HResult sys::CoInitialize() { return win::S_OK; }

HResult sys::CoCreateInstance(const TGuid& clsid, void*, std::uint32_t, const TGuid& iid, void** object) {
    if (!object) return win::E_NOINTERFACE;
    *object = nullptr;
    if (!(clsid == com::CLSID_ShellLink)) return qtbackend::kNotOfferedHere;
    com::IShellLinkA* link = qtbackend::NewAutostartShellLink();
    HResult hr = link->QueryInterface(iid, object);
    link->Release();
    return hr;
}

int sys::MultiByteToWideChar(const char* text, char16_t* buffer, int bufferUnits) {
    bool lossy = false;
    QString wide = qtbackend::Widen(AnsiString(text), &lossy);
    // With its terminating zero; 0 for bytes that are not code page 932 or when it does not fit.
    int units = static_cast<int>(wide.size()) + 1;
    if (lossy || units > bufferUnits) return 0;
    std::memcpy(buffer, wide.utf16(), static_cast<std::size_t>(units) * sizeof(char16_t));
    return units;
}
