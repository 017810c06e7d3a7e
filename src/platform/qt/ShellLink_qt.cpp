#include "ShellLink_qt.h"
#include "AutostartEntry_qt.h"
#include "Errors_qt.h"
#include "SystemPath_qt.h"
#include "Text_qt.h"
#include <QFile>
#include <QString>
#include <QStringList>

using namespace com;

namespace qtbackend {

namespace {

constexpr HResult kNotImplemented = static_cast<HResult>(0x80004001u);

// A program path as the system spells it, characters the program's code
// page lacks included.
QString SystemFileName(const AnsiString& programPath) { return QFile::decodeName(QByteArray::fromStdString(SystemPath(programPath))); }

class AutostartShellLink final : public IShellLinkA, public IPersistFile {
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
        if (left == 0) delete this;
        return left;
    }

    HResult VELMORA_STDCALL SetPath(const char* file) override {
        program_ = SystemFileName(file);
        return win::S_OK;
    }
    HResult VELMORA_STDCALL SetArguments(const char* arguments) override {
        arguments_ = Widen(arguments).split(' ', Qt::SkipEmptyParts);
        return win::S_OK;
    }
    HResult VELMORA_STDCALL Save(const char16_t* file, int) override {
        // The program's path went to UTF-16 from its code page; back there,
        // it finds the system's spelling again.
        QString entry = SystemFileName(Narrow(QString::fromUtf16(file)));
        if (program_.isEmpty()) return NoteFailure("no program to start");
        QString reason;
        if (!WriteAutostartEntry(entry, program_, arguments_, reason)) return NoteFailure(reason);
        return win::S_OK;
    }

    // Nothing else of a shell link has a place in a desktop entry.
    HResult VELMORA_STDCALL GetPath(char*, int, void*, std::uint32_t) override { return kNotImplemented; }
    HResult VELMORA_STDCALL GetIDList(void**) override { return kNotImplemented; }
    HResult VELMORA_STDCALL SetIDList(const void*) override { return kNotImplemented; }
    HResult VELMORA_STDCALL GetDescription(char*, int) override { return kNotImplemented; }
    HResult VELMORA_STDCALL SetDescription(const char*) override { return kNotImplemented; }
    HResult VELMORA_STDCALL GetWorkingDirectory(char*, int) override { return kNotImplemented; }
    HResult VELMORA_STDCALL SetWorkingDirectory(const char*) override { return kNotImplemented; }
    HResult VELMORA_STDCALL GetArguments(char*, int) override { return kNotImplemented; }
    HResult VELMORA_STDCALL GetHotkey(std::uint16_t*) override { return kNotImplemented; }
    HResult VELMORA_STDCALL SetHotkey(std::uint16_t) override { return kNotImplemented; }
    HResult VELMORA_STDCALL GetShowCmd(int*) override { return kNotImplemented; }
    HResult VELMORA_STDCALL SetShowCmd(int) override { return kNotImplemented; }
    HResult VELMORA_STDCALL GetIconLocation(char*, int, int*) override { return kNotImplemented; }
    HResult VELMORA_STDCALL SetIconLocation(const char*, int) override { return kNotImplemented; }
    HResult VELMORA_STDCALL SetRelativePath(const char*, std::uint32_t) override { return kNotImplemented; }
    HResult VELMORA_STDCALL Resolve(std::uint32_t, std::uint32_t) override { return kNotImplemented; }
    HResult VELMORA_STDCALL GetClassID(TGuid*) override { return kNotImplemented; }
    HResult VELMORA_STDCALL IsDirty() override { return kNotImplemented; }
    HResult VELMORA_STDCALL Load(const char16_t*, std::uint32_t) override { return kNotImplemented; }
    HResult VELMORA_STDCALL SaveCompleted(const char16_t*) override { return kNotImplemented; }
    HResult VELMORA_STDCALL GetCurFile(char16_t**) override { return kNotImplemented; }

private:
    std::uint32_t refs_ = 1;
    QString program_;
    QStringList arguments_;
};

}  // namespace

IShellLinkA* NewAutostartShellLink() { return new AutostartShellLink(); }

}  // namespace qtbackend
