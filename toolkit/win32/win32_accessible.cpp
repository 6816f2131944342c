// What Windows screen readers are told beyond what a control shows: names
// and descriptions that are never on screen, and labels that act as links.
// They are annotations on the system's own accessible objects of the
// controls, made through oleacc's dynamic annotation service.
#include "win32_native.h"

#include <initguid.h>  // defines the service's class, interface and property ids here

#include <oleacc.h>

namespace toolkit {
namespace {

// The annotation service of this thread, made on first use; null where the
// system has none, and then controls read as they show. COM is loaded here
// rather than with the program: the first annotation comes only when a form
// first shows, after the start-up the person waits for.
IAccPropServices* Service()
{
    static IAccPropServices* service = [] {
        IAccPropServices* made = nullptr;
        HMODULE com = LoadLibraryW(L"ole32.dll");
        if (com == nullptr)
            return made;
        const auto initialize = reinterpret_cast<decltype(&CoInitializeEx)>(
            reinterpret_cast<void*>(GetProcAddress(com, "CoInitializeEx")));
        const auto create = reinterpret_cast<decltype(&CoCreateInstance)>(
            reinterpret_cast<void*>(GetProcAddress(com, "CoCreateInstance")));
        // S_FALSE too means that COM is ready on this thread.
        if (initialize == nullptr || create == nullptr ||
            FAILED(initialize(nullptr, COINIT_APARTMENTTHREADED)))
            return made;
        if (FAILED(create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                          IID_IAccPropServices, reinterpret_cast<void**>(&made))))
            made = nullptr;
        return made;
    }();
    return service;
}

void Annotate(HWND window, const MSAAPROPID& property, const std::wstring& text)
{
    if (IAccPropServices* service = Service())
        service->SetHwndPropStr(window, DWORD(OBJID_CLIENT), CHILDID_SELF, property, text.c_str());
}

}  // namespace

void AnnotateName(HWND window, const std::wstring& name)
{
    Annotate(window, PROPID_ACC_NAME, name);
}

void AnnotateDescription(HWND window, const std::wstring& description)
{
    Annotate(window, PROPID_ACC_DESCRIPTION, description);
}

void AnnotateLink(HWND window)
{
    IAccPropServices* service = Service();
    if (service == nullptr)
        return;
    VARIANT role{};  // VT_EMPTY, as VariantInit leaves it, before the role is set
    role.vt = VT_I4;
    role.lVal = ROLE_SYSTEM_LINK;
    service->SetHwndProp(window, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_ROLE, role);
}

}  // namespace toolkit
