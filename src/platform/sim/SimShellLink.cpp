// A stand-in for the system's shell-link object: it keeps what it is told
// and saves it as a small text file, so tests can read the shortcut back.
#include "ComObj.h"
#include "Services.h"
#include "Sim.h"
#include <filesystem>
#include <fstream>
#include <iconv.h>

using namespace com;

namespace {

AnsiString Narrow(const char16_t* wide) {
    std::size_t units = 0;
    while (wide[units]) ++units;
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    std::string out(units * 2 + 1, '\0');
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(wide));
    std::size_t inLeft = units * 2, outLeft = out.size();
    char* o = &out[0];
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

class SimShellLink final : public IShellLinkA, public IPersistFile {
public:
    HResult VELMORA_STDCALL QueryInterface(const TGuid& iid, void** object) override {
        if (iid == IID_IShellLinkA) {
            *object = static_cast<IShellLinkA*>(this);
        } else if (iid == IID_IPersistFile) {
            *object = static_cast<IPersistFile*>(this);
        } else {
            *object = nullptr;
            return win::E_NOINTERFACE;
        }
        ++refs_;
        return win::S_OK;
    }
    std::uint32_t VELMORA_STDCALL AddRef() override { return ++refs_; }
    std::uint32_t VELMORA_STDCALL Release() override {
        std::uint32_t left = --refs_;
        sim::world().shellLinkCalls.push_back("Release");
        if (left == 0) delete this;
        return left;
    }

    HResult VELMORA_STDCALL SetPath(const char* file) override {
        Record("SetPath", file);
        path_ = file;
        return win::S_OK;
    }
    HResult VELMORA_STDCALL SetArguments(const char* args) override {
        Record("SetArguments", args);
        args_ = args;
        return win::S_OK;
    }
    HResult VELMORA_STDCALL Save(const char16_t* file, int remember) override {
        AnsiString target = Narrow(file);
        Record("Save", target + (remember ? "|remember" : ""));
        auto& w = sim::world();
        std::string host = sim::HostPath(target);
        std::error_code ec;
        if (host.empty() || !std::filesystem::is_directory(std::filesystem::path(host).parent_path(), ec))
            return static_cast<HResult>(0x80070003u);  // path not found
        if (w.readOnly.count(target)) return static_cast<HResult>(0x80070005u);  // access denied
        std::ofstream out(host, std::ios::binary | std::ios::trunc);
        out << "Path=" << path_ << "\nArguments=" << args_ << "\n";
        return out ? win::S_OK : win::E_FAIL;
    }

    // Everything else is recorded, so a test sees any call it did not expect.
    HResult VELMORA_STDCALL GetPath(char*, int, void*, std::uint32_t) override { return Other("GetPath"); }
    HResult VELMORA_STDCALL GetIDList(void**) override { return Other("GetIDList"); }
    HResult VELMORA_STDCALL SetIDList(const void*) override { return Other("SetIDList"); }
    HResult VELMORA_STDCALL GetDescription(char*, int) override { return Other("GetDescription"); }
    HResult VELMORA_STDCALL SetDescription(const char*) override { return Other("SetDescription"); }
    HResult VELMORA_STDCALL GetWorkingDirectory(char*, int) override { return Other("GetWorkingDirectory"); }
    HResult VELMORA_STDCALL SetWorkingDirectory(const char*) override { return Other("SetWorkingDirectory"); }
    HResult VELMORA_STDCALL GetArguments(char*, int) override { return Other("GetArguments"); }
    HResult VELMORA_STDCALL GetHotkey(std::uint16_t*) override { return Other("GetHotkey"); }
    HResult VELMORA_STDCALL SetHotkey(std::uint16_t) override { return Other("SetHotkey"); }
    HResult VELMORA_STDCALL GetShowCmd(int*) override { return Other("GetShowCmd"); }
    HResult VELMORA_STDCALL SetShowCmd(int) override { return Other("SetShowCmd"); }
    HResult VELMORA_STDCALL GetIconLocation(char*, int, int*) override { return Other("GetIconLocation"); }
    HResult VELMORA_STDCALL SetIconLocation(const char*, int) override { return Other("SetIconLocation"); }
    HResult VELMORA_STDCALL SetRelativePath(const char*, std::uint32_t) override { return Other("SetRelativePath"); }
    HResult VELMORA_STDCALL Resolve(std::uint32_t, std::uint32_t) override { return Other("Resolve"); }
    HResult VELMORA_STDCALL GetClassID(TGuid*) override { return Other("GetClassID"); }
    HResult VELMORA_STDCALL IsDirty() override { return Other("IsDirty"); }
    HResult VELMORA_STDCALL Load(const char16_t*, std::uint32_t) override { return Other("Load"); }
    HResult VELMORA_STDCALL SaveCompleted(const char16_t*) override { return Other("SaveCompleted"); }
    HResult VELMORA_STDCALL GetCurFile(char16_t**) override { return Other("GetCurFile"); }

private:
    void Record(const char* what, const AnsiString& arg) {
        sim::world().shellLinkCalls.push_back(AnsiString(what) + ":" + arg);
    }
    HResult Other(const char* what) {
        sim::world().shellLinkCalls.push_back(what);
        return win::E_FAIL;
    }
    std::uint32_t refs_ = 1;
    AnsiString path_, args_;
};

}  // namespace

namespace sys {

HResult CoInitialize() {
    ++sim::world().coInitializeCalls;
    return win::S_OK;
}

HResult CoCreateInstance(const TGuid& clsid, void* outer, std::uint32_t context, const TGuid& iid, void** object) {
    *object = nullptr;
    auto& w = sim::world();
    if (!w.comAvailable || outer != nullptr || context != CLSCTX_INPROC_SERVER)
        return static_cast<HResult>(0x80040154u);  // class not registered
    if (!(clsid == CLSID_ShellLink) || !(iid == IID_IShellLinkA)) return win::E_NOINTERFACE;
    w.shellLinkCalls.push_back("Create");
    *object = static_cast<IShellLinkA*>(new SimShellLink());
    return win::S_OK;
}

}  // namespace sys
