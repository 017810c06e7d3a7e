// Writes a shell link through the system's shell-link object.
#include "ComObj.h"
#include "Services.h"
#include "window/Form1.h"

using namespace com;

HResult TForm1::CreateShortcut(AnsiString target, AnsiString link) {
    sys::CoInitialize();
    IShellLinkA* shellLink = nullptr;
    HResult hr = sys::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                       reinterpret_cast<void**>(&shellLink));
    if (win::Failed(hr)) return hr;

    hr = shellLink->SetPath(target.c_str());
    if (!win::Failed(hr)) hr = shellLink->SetArguments("s");
    IPersistFile* file = nullptr;
    if (!win::Failed(hr)) hr = shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (!win::Failed(hr)) {
        char16_t widePath[260];
        if (sys::MultiByteToWideChar(link.c_str(), widePath, 260) == 0)
            hr = win::HRESULT_PATH_TOO_LONG;  // the path does not fit: nothing is saved
        else
            hr = file->Save(widePath, 1);
        file->Release();
    }
    shellLink->Release();
    return hr;
}
