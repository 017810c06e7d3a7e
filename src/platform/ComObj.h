// Just enough COM for writing a shell link: GUIDs and the two interfaces,
// declared in their vtable order so the same calls reach the system's
// object on Windows and the sim's stand-in natively.
#pragma once
#include "System.h"

#if defined(_WIN32) && !defined(_WIN64)
#define VELMORA_STDCALL __stdcall
#else
#define VELMORA_STDCALL
#endif

struct TGuid {
    std::uint32_t Data1;
    std::uint16_t Data2, Data3;
    std::uint8_t Data4[8];
};
inline bool operator==(const TGuid& a, const TGuid& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

// Our own declarations live apart from the system headers' ones of the same names.
namespace com {

constexpr TGuid CLSID_ShellLink{0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr TGuid IID_IShellLinkA{0x000214EE, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr TGuid IID_IPersistFile{0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr std::uint32_t CLSCTX_INPROC_SERVER = 1;

class IUnknownLike {
public:
    virtual HResult VELMORA_STDCALL QueryInterface(const TGuid& iid, void** object) = 0;
    virtual std::uint32_t VELMORA_STDCALL AddRef() = 0;
    virtual std::uint32_t VELMORA_STDCALL Release() = 0;
};

// Slots the program never calls are declared with opaque arguments; only
// their position in the table matters.
class IShellLinkA : public IUnknownLike {
public:
    virtual HResult VELMORA_STDCALL GetPath(char* file, int size, void* findData, std::uint32_t flags) = 0;
    virtual HResult VELMORA_STDCALL GetIDList(void** list) = 0;
    virtual HResult VELMORA_STDCALL SetIDList(const void* list) = 0;
    virtual HResult VELMORA_STDCALL GetDescription(char* text, int size) = 0;
    virtual HResult VELMORA_STDCALL SetDescription(const char* text) = 0;
    virtual HResult VELMORA_STDCALL GetWorkingDirectory(char* dir, int size) = 0;
    virtual HResult VELMORA_STDCALL SetWorkingDirectory(const char* dir) = 0;
    virtual HResult VELMORA_STDCALL GetArguments(char* args, int size) = 0;
    virtual HResult VELMORA_STDCALL SetArguments(const char* args) = 0;
    virtual HResult VELMORA_STDCALL GetHotkey(std::uint16_t* key) = 0;
    virtual HResult VELMORA_STDCALL SetHotkey(std::uint16_t key) = 0;
    virtual HResult VELMORA_STDCALL GetShowCmd(int* command) = 0;
    virtual HResult VELMORA_STDCALL SetShowCmd(int command) = 0;
    virtual HResult VELMORA_STDCALL GetIconLocation(char* path, int size, int* index) = 0;
    virtual HResult VELMORA_STDCALL SetIconLocation(const char* path, int index) = 0;
    virtual HResult VELMORA_STDCALL SetRelativePath(const char* path, std::uint32_t reserved) = 0;
    virtual HResult VELMORA_STDCALL Resolve(std::uint32_t window, std::uint32_t flags) = 0;
    virtual HResult VELMORA_STDCALL SetPath(const char* file) = 0;
};

class IPersistFile : public IUnknownLike {
public:
    virtual HResult VELMORA_STDCALL GetClassID(TGuid* clsid) = 0;
    virtual HResult VELMORA_STDCALL IsDirty() = 0;
    virtual HResult VELMORA_STDCALL Load(const char16_t* file, std::uint32_t mode) = 0;
    virtual HResult VELMORA_STDCALL Save(const char16_t* file, int remember) = 0;
    virtual HResult VELMORA_STDCALL SaveCompleted(const char16_t* file) = 0;
    virtual HResult VELMORA_STDCALL GetCurFile(char16_t** file) = 0;
};

}  // namespace com
