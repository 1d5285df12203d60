// SPDX-License-Identifier: MIT
// Windows: the verdict is raised as a UI Automation notification on the sheet's
// window, as Windows' own programs raise theirs.
#include "system_announcement.h"

#include <QGuiApplication>
#include <QString>
#include <QWidget>

#include <windows.h>

#include <oleauto.h> // after windows.h, which it needs

namespace sheet {

namespace {

// The two calls, from UIAutomationCoreApi.h, are declared here and looked up
// when first needed: UiaRaiseNotificationEvent came with Windows 10 version
// 1709, and a program importing it would not start on an older Windows; nor do
// the MinGW-w64 headers of every release declare them. The provider is passed
// on untouched, so its interface is only an IUnknown here.
using HostProviderFromHwnd = HRESULT(WINAPI *)(HWND, IUnknown **);
using RaiseNotificationEvent = HRESULT(WINAPI *)(IUnknown *, int kind, int processing, BSTR text, BSTR activity);
constexpr int kNotificationKindActionCompleted = 2;
constexpr int kNotificationProcessingImportantAll = 0; // spoken at once, and never dropped

struct UiaCore {
    HostProviderFromHwnd hostProviderFromHwnd = nullptr;
    RaiseNotificationEvent raiseNotificationEvent = nullptr;

    bool available() const { return hostProviderFromHwnd && raiseNotificationEvent; }
};

template <typename Function>
Function lookUp(HMODULE module, const char *name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

const UiaCore &uiaCore()
{
    static const UiaCore core = [] {
        UiaCore found;
        if (HMODULE module = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            found.hostProviderFromHwnd = lookUp<HostProviderFromHwnd>(module, "UiaHostProviderFromHwnd");
            found.raiseNotificationEvent = lookUp<RaiseNotificationEvent>(module, "UiaRaiseNotificationEvent");
        }
        return found;
    }();
    return core;
}

class SystemString {
public:
    explicit SystemString(const QString &text)
        : string_(SysAllocStringLen(reinterpret_cast<const OLECHAR *>(text.utf16()), UINT(text.size())))
    {
    }
    ~SystemString() { SysFreeString(string_); }
    SystemString(const SystemString &) = delete;
    SystemString &operator=(const SystemString &) = delete;

    BSTR get() const { return string_; }

private:
    BSTR string_;
};

} // namespace

bool announceThroughSystem(QWidget *window, const QString &message)
{
    // Only Qt's Windows backend gives a window a real HWND (not the headless
    // platforms the tests run on).
    const UiaCore &uia = uiaCore();
    if (!uia.available() || QGuiApplication::platformName() != QLatin1String("windows"))
        return false;
    if (!window->isVisible())
        return true;

    IUnknown *provider = nullptr;
    if (FAILED(uia.hostProviderFromHwnd(reinterpret_cast<HWND>(window->winId()), &provider)) || !provider)
        return false;
    const SystemString text(message);
    const SystemString activity(QStringLiteral("verdict")); // lets a screen reader group the verdicts
    const HRESULT raised = uia.raiseNotificationEvent(provider, kNotificationKindActionCompleted,
                                                      kNotificationProcessingImportantAll, text.get(), activity.get());
    provider->Release();
    return SUCCEEDED(raised);
}

} // namespace sheet
