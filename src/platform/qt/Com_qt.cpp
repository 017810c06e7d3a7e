// There is no COM here, and no shell link to make: every request for one
// fails with its reason. Text for the system as UTF-16 still converts.
#include "Errors_qt.h"
#include "Services.h"
#include "Text_qt.h"
#include <cstring>

HResult sys::CoInitialize() { return qtbackend::kNotOfferedHere; }

HResult sys::CoCreateInstance(const TGuid&, void*, std::uint32_t, const TGuid&, void** object) {
    if (object) *object = nullptr;
    return qtbackend::kNotOfferedHere;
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
