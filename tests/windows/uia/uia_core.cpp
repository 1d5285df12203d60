// SPDX-License-Identifier: MIT
#include "uia_core.h"

namespace uia {

namespace {

// Function is deduced from the Api member passed in, so the signature declared there is the one
// used; the lookup matches by name alone and cannot check it.
template <typename Function>
bool lookUp(HMODULE module, const char *name, Function &function)
{
    // The step through void (*)() keeps GCC's -Wcast-function-type quiet, as it accepts that type
    // as a wildcard.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    return function != nullptr;
}

} // namespace

bool Api::load()
{
    HMODULE module = LoadLibraryW(L"uiautomationcore.dll");
    // Stops at the first missing name, leaving the later pointers unset, so after false the table
    // may be partly filled.
    return module && lookUp(module, "UiaNodeFromHandle", nodeFromHandle) && lookUp(module, "UiaGetRootNode", getRootNode)
           && lookUp(module, "UiaNodeFromFocus", nodeFromFocus)
           && lookUp(module, "UiaGetPropertyValue", getPropertyValue) && lookUp(module, "UiaNavigate", navigate)
           && lookUp(module, "UiaNodeRelease", nodeRelease) && lookUp(module, "UiaAddEvent", addEvent)
           && lookUp(module, "UiaRemoveEvent", removeEvent)
           && lookUp(module, "UiaHUiaNodeFromVariant", nodeFromVariant);
}

} // namespace uia
