// SPDX-License-Identifier: MIT
// The part of UI Automation's COM client (UIAutomationClient.h) that follows the
// focus: CUIAutomation and its focus-changed handler, as Windows screen readers
// use them. Declared here in the interfaces' own method order, as the MinGW-w64
// headers of Debian 12 declare none of it; methods this client never calls keep
// their place in the table under a placeholder name.
#pragma once

#include <windows.h>

#include <oleauto.h> // after windows.h, which it needs

namespace uia::com {

// {ff48dba4-60ef-4201-aa87-54103eef594e}, {30cbe57d-d9d0-452a-ab13-7ac5ac4825ee},
// {c270f6b5-5c69-4290-9745-7a7f97169468}
inline constexpr GUID kCUIAutomation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
inline constexpr GUID kIUIAutomation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
inline constexpr GUID kIFocusChangedHandler = {0xc270f6b5, 0x5c69, 0x4290,
                                               {0x97, 0x45, 0x7a, 0x7f, 0x97, 0x16, 0x94, 0x68}};

struct Element : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE setFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE getRuntimeId(SAFEARRAY **) = 0;
    virtual HRESULT STDMETHODCALLTYPE findFirst(void *, void *, void **) = 0;
    virtual HRESULT STDMETHODCALLTYPE findAll(void *, void *, void **) = 0;
    virtual HRESULT STDMETHODCALLTYPE findFirstBuildCache(void *, void *, void *, void **) = 0;
    virtual HRESULT STDMETHODCALLTYPE findAllBuildCache(void *, void *, void *, void **) = 0;
    virtual HRESULT STDMETHODCALLTYPE buildUpdatedCache(void *, void **) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(int property, VARIANT *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE getCurrentPropertyValueEx(int, BOOL, VARIANT *) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue(int property, VARIANT *value) = 0;
};

// IUIAutomationCacheRequest: the properties an event brings along with its element.
struct CacheRequest : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AddProperty(int property) = 0;
};

// IUIAutomationFocusChangedEventHandler: one call a focus change.
struct FocusChangedHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(Element *sender) = 0;
};

struct Automation : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE compareElements(void *, void *, BOOL *) = 0;
    virtual HRESULT STDMETHODCALLTYPE compareRuntimeIds(SAFEARRAY *, SAFEARRAY *, BOOL *) = 0;
    virtual HRESULT STDMETHODCALLTYPE getRootElement(Element **) = 0;
    virtual HRESULT STDMETHODCALLTYPE elementFromHandle(HWND, Element **) = 0;
    virtual HRESULT STDMETHODCALLTYPE elementFromPoint(POINT, Element **) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(Element **) = 0;
    // GetRootElementBuildCache … RemoveStructureChangedEventHandler: 30 methods.
    virtual void STDMETHODCALLTYPE unused9() = 0;
    virtual void STDMETHODCALLTYPE unused10() = 0;
    virtual void STDMETHODCALLTYPE unused11() = 0;
    virtual void STDMETHODCALLTYPE unused12() = 0;
    virtual void STDMETHODCALLTYPE unused13() = 0;
    virtual void STDMETHODCALLTYPE unused14() = 0;
    virtual void STDMETHODCALLTYPE unused15() = 0;
    virtual void STDMETHODCALLTYPE unused16() = 0;
    virtual void STDMETHODCALLTYPE unused17() = 0;
    virtual void STDMETHODCALLTYPE unused18() = 0;
    virtual void STDMETHODCALLTYPE unused19() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCacheRequest(CacheRequest **) = 0;
    virtual void STDMETHODCALLTYPE unused21() = 0;
    virtual void STDMETHODCALLTYPE unused22() = 0;
    virtual void STDMETHODCALLTYPE unused23() = 0;
    virtual void STDMETHODCALLTYPE unused24() = 0;
    virtual void STDMETHODCALLTYPE unused25() = 0;
    virtual void STDMETHODCALLTYPE unused26() = 0;
    virtual void STDMETHODCALLTYPE unused27() = 0;
    virtual void STDMETHODCALLTYPE unused28() = 0;
    virtual void STDMETHODCALLTYPE unused29() = 0;
    virtual void STDMETHODCALLTYPE unused30() = 0;
    virtual void STDMETHODCALLTYPE unused31() = 0;
    virtual void STDMETHODCALLTYPE unused32() = 0;
    virtual void STDMETHODCALLTYPE unused33() = 0;
    virtual void STDMETHODCALLTYPE unused34() = 0;
    virtual void STDMETHODCALLTYPE unused35() = 0;
    virtual void STDMETHODCALLTYPE unused36() = 0;
    virtual void STDMETHODCALLTYPE unused37() = 0;
    virtual void STDMETHODCALLTYPE unused38() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddFocusChangedEventHandler(CacheRequest *cacheRequest,
                                                                  FocusChangedHandler *handler) = 0;
};

} // namespace uia::com
