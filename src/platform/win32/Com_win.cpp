// COM: the system's own objects, handed over as they are.
#include "ComObj.h"
#include "Services.h"
#include "Windows_win.h"
#include <objbase.h>

static_assert(sizeof(TGuid) == sizeof(GUID), "a TGuid passes as the system's GUID");

HResult sys::CoInitialize() { return ::CoInitialize(nullptr); }

HResult sys::CoCreateInstance(const TGuid& clsid, void* outer, std::uint32_t context, const TGuid& iid,
                              void** object) {
    return ::CoCreateInstance(reinterpret_cast<const CLSID&>(clsid), static_cast<IUnknown*>(outer), context,
                              reinterpret_cast<const IID&>(iid), object);
}

int sys::MultiByteToWideChar(const char* text, char16_t* buffer, int bufferUnits) {
    static_assert(sizeof(char16_t) == sizeof(wchar_t), "UTF-16 units");
    // With its terminating zero; 0 when it does not fit.
    return ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text, -1, reinterpret_cast<wchar_t*>(buffer), bufferUnits);
}
