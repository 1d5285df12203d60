// SPDX-License-Identifier: MIT
// The UI Automation core API (UIAutomationCoreApi.h), as a screen reader's own
// process uses it: nodes for other programs' elements, their properties, the
// tree between them, and events. Declared here and looked up at run time, since
// the MinGW-w64 headers of Debian 12 declare almost none of it and ship no
// import library for it.
#pragma once

#include <windows.h>

#include <oleauto.h> // after windows.h, which it needs

namespace uia {

using Node = struct NodeTag *;   // HUIANODE
using Event = struct EventTag *; // HUIAEVENT

enum Property : int {
    ControlTypeProperty = 30003,
    NameProperty = 30005,
    HasKeyboardFocusProperty = 30008,
    IsControlElementProperty = 30017,
    IsOffscreenProperty = 30022,
};
enum EventId : int { FocusChangedEvent = 20005 };
enum Scope : int { ScopeElement = 1, ScopeSubtree = 7 };
enum Direction : int { NextSibling = 1, FirstChild = 3 };
enum ElementMode : int { ElementModeFull = 1 };

struct Condition {
    int type; // 0: true for every element (the raw view)
};
struct CacheRequest {
    Condition *viewCondition;
    int scope;
    int *properties;
    int propertyCount;
    int *patterns;
    int patternCount;
    int elementMode;
};
struct EventArgs {
    int type;
    int eventId;
};
using EventCallback = void(WINAPI *)(EventArgs *args, SAFEARRAY *requestedData, BSTR treeStructure);

struct Api {
    HRESULT(WINAPI *nodeFromHandle)(HWND, Node *) = nullptr;
    HRESULT(WINAPI *getRootNode)(Node *) = nullptr;
    HRESULT(WINAPI *nodeFromFocus)(CacheRequest *, SAFEARRAY **, BSTR *) = nullptr;
    HRESULT(WINAPI *getPropertyValue)(Node, int, VARIANT *) = nullptr;
    HRESULT(WINAPI *navigate)(Node, int, Condition *, CacheRequest *, SAFEARRAY **, BSTR *) = nullptr;
    BOOL(WINAPI *nodeRelease)(Node) = nullptr;
    HRESULT(WINAPI *addEvent)(Node, int, EventCallback, int, int *, int, CacheRequest *, Event *) = nullptr;
    HRESULT(WINAPI *removeEvent)(Event) = nullptr;
    HRESULT(WINAPI *nodeFromVariant)(VARIANT *, Node *) = nullptr;

    // Looks every call up in uiautomationcore.dll; false if any is missing.
    bool load();
};

} // namespace uia
