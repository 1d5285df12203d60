// SPDX-License-Identifier: MIT
// A screen reader's view of a running program, from a process of its own:
// what UI Automation tells a Windows screen reader (Narrator, NVDA, JAWS) about
// the program's elements, and about where the focus goes while keys are pressed.
//
// Usage: uia_client OUTPUT STEP...   where each step is one of
//   window TITLE      the top-level window captioned TITLE
//   tree TITLE        the same, and every element under it
//   listen            from now on, every focus change the system reports
//   key NAME [COUNT]  presses a key (tab, space, alt, f10, left, right, escape,
//                     return), or one of them with Shift (shift+tab)
//   type DIGITS       types the digits one by one
//   await-focus MS    after a key that moves the focus: if it has reported no
//                     focus change yet, waits up to MS milliseconds for one
//                     (a window that opens may take its time on a busy machine)
//   focused           the element that has the focus now
// Writes one line a finding, fields separated by tabs, in UTF-8, to OUTPUT:
//   window  NAME                        tree: the window itself
//   element DEPTH TYPE NAME FLAGS       tree: one element; FLAGS "control"
//                                       (a screen reader lands on it), "offscreen"
//   listening HOW                       listen: through "com" or the "core" API
//   key     NAME                        a key was pressed
//   focus   TYPE NAME [HOW]             the system reported a focus change (HOW:
//                                       how the name was read, through COM)
//   now     TYPE NAME                   focused, and after each key while listening
//                                       through COM: the element with the focus
//   error   WHAT                        something could not be done
// Exit status 0 when every step could be done, 2 when UI Automation's core is
// missing, 1 otherwise.
#include "uia_com.h"
#include "uia_core.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <mutex>
#include <string>
#include <vector>

namespace {

uia::Api api;
std::FILE *output = nullptr;
std::mutex outputLock;
std::atomic<int> focusChanges{0};   // reported so far
int focusChangesBeforeKey = 0;      // reported before the last key

std::string utf8(const wchar_t *text, int length = -1)
{
    if (!text)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(size_t(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    if (length < 0 && !result.empty())
        result.pop_back(); // the terminating zero
    return result;
}

void say(const std::vector<std::string> &fields)
{
    const std::lock_guard<std::mutex> lock(outputLock);
    if (fields[0] == "focus")
        ++focusChanges;
    for (size_t i = 0; i < fields.size(); ++i)
        std::fprintf(output, "%s%s", i ? "\t" : "", fields[i].c_str());
    std::fputc('\n', output);
    std::fflush(output);
}

std::string hex(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
    return text;
}

const char *typeName(int controlType)
{
    switch (controlType) {
    case 50000: return "Button";
    case 50004: return "Edit";
    case 50006: return "Image";
    case 50009: return "Menu";
    case 50010: return "MenuBar";
    case 50011: return "MenuItem";
    case 50014: return "ScrollBar";
    case 50020: return "Text";
    case 50021: return "ToolBar";
    case 50025: return "Custom";
    case 50026: return "Group";
    case 50032: return "Window";
    case 50033: return "Pane";
    case 50037: return "TitleBar";
    default: return nullptr;
    }
}

std::string stringProperty(uia::Node node, int property)
{
    VARIANT value;
    VariantInit(&value);
    std::string result;
    if (SUCCEEDED(api.getPropertyValue(node, property, &value)) && value.vt == VT_BSTR)
        result = utf8(value.bstrVal, int(SysStringLen(value.bstrVal)));
    VariantClear(&value);
    return result;
}

int intProperty(uia::Node node, int property, int otherwise = 0)
{
    VARIANT value;
    VariantInit(&value);
    int result = otherwise;
    if (SUCCEEDED(api.getPropertyValue(node, property, &value))) {
        if (value.vt == VT_I4)
            result = value.lVal;
        else if (value.vt == VT_BOOL)
            result = value.boolVal != VARIANT_FALSE;
    }
    VariantClear(&value);
    return result;
}

std::string controlType(uia::Node node)
{
    const int type = intProperty(node, uia::ControlTypeProperty);
    const char *name = typeName(type);
    return name ? name : std::to_string(type);
}

// The first element of UI Automation's requested data: the node itself.
uia::Node firstNode(SAFEARRAY *data)
{
    if (!data)
        return nullptr;
    LONG index[2] = {0, 0};
    VARIANT value;
    VariantInit(&value);
    uia::Node node = nullptr;
    if (SUCCEEDED(SafeArrayGetElement(data, index, &value)))
        api.nodeFromVariant(&value, &node);
    VariantClear(&value);
    return node;
}

uia::Condition everyElement{0};
int noProperties[1] = {0};
uia::CacheRequest nodeOnly{&everyElement, uia::ScopeElement, noProperties, 0, nullptr, 0, uia::ElementModeFull};

uia::Node navigate(uia::Node from, int direction)
{
    SAFEARRAY *data = nullptr;
    BSTR tree = nullptr;
    if (FAILED(api.navigate(from, direction, &everyElement, &nodeOnly, &data, &tree)))
        return nullptr;
    uia::Node node = firstNode(data);
    SafeArrayDestroy(data);
    SysFreeString(tree);
    return node;
}

void describeTree(uia::Node parent, int depth)
{
    for (uia::Node child = navigate(parent, uia::FirstChild); child;) {
        std::string flags;
        if (intProperty(child, uia::IsControlElementProperty))
            flags += "control";
        if (intProperty(child, uia::IsOffscreenProperty))
            flags += flags.empty() ? "offscreen" : " offscreen";
        say({"element", std::to_string(depth), controlType(child), stringProperty(child, uia::NameProperty), flags});
        describeTree(child, depth + 1);
        uia::Node next = navigate(child, uia::NextSibling);
        api.nodeRelease(child);
        child = next;
    }
}

// The window's own element, or null with the reason said.
uia::Node windowNode(const wchar_t *title)
{
    HWND window = FindWindowW(nullptr, title);
    if (!window) {
        say({"error", "no window captioned " + utf8(title)});
        return nullptr;
    }
    uia::Node node = nullptr;
    if (const HRESULT result = api.nodeFromHandle(window, &node); FAILED(result) || !node) {
        say({"error", "no UI Automation element for the window: " + hex(result)});
        return nullptr;
    }
    say({"window", stringProperty(node, uia::NameProperty)});
    return node;
}

bool tree(const wchar_t *title, bool withElements)
{
    uia::Node node = windowNode(title);
    if (!node)
        return false;
    if (withElements)
        describeTree(node, 1);
    api.nodeRelease(node);
    return true;
}

void WINAPI focusChanged(uia::EventArgs *, SAFEARRAY *data, BSTR)
{
    uia::Node node = firstNode(data);
    if (!node) {
        say({"focus", "?", "?"});
        return;
    }
    say({"focus", controlType(node), stringProperty(node, uia::NameProperty)});
    api.nodeRelease(node);
}

// Reports each focus change that UI Automation's COM client hands it, as
// Windows screen readers follow the focus.
class FocusReporter : public uia::com::FocusChangedHandler {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override
    {
        if (IsEqualGUID(id, IID_IUnknown) || IsEqualGUID(id, uia::com::kIFocusChangedHandler)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; } // lives as long as the process
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(uia::com::Element *sender) override
    {
        if (!sender)
            return S_OK;
        VARIANT value;
        VariantInit(&value);
        const HRESULT read = sender->GetCurrentPropertyValue(uia::NameProperty, &value);
        const std::string how = hex(read) + " vt " + std::to_string(value.vt);
        VariantClear(&value);
        say({"focus", elementType(sender), elementName(sender), how});
        return S_OK;
    }

    // A property the event brought along (see listenThroughCom), else asked
    // of the element now.
    static bool property(uia::com::Element *element, int id, VARIANT *value)
    {
        VariantInit(value);
        if (SUCCEEDED(element->GetCachedPropertyValue(id, value)) && value->vt != VT_EMPTY)
            return true;
        VariantClear(value);
        return SUCCEEDED(element->GetCurrentPropertyValue(id, value));
    }
    static std::string elementName(uia::com::Element *element)
    {
        VARIANT value;
        std::string name;
        if (property(element, uia::NameProperty, &value) && value.vt == VT_BSTR)
            name = utf8(value.bstrVal, int(SysStringLen(value.bstrVal)));
        VariantClear(&value);
        return name;
    }
    static std::string elementType(uia::com::Element *element)
    {
        VARIANT value;
        int type = 0;
        if (property(element, uia::ControlTypeProperty, &value) && value.vt == VT_I4)
            type = value.lVal;
        VariantClear(&value);
        const char *name = typeName(type);
        return name ? name : std::to_string(type);
    }
};

uia::com::Automation *automation = nullptr; // the COM client, once listening through it

// The element that has the focus now, as the COM client finds it.
void sayFocusedElement()
{
    uia::com::Element *element = nullptr;
    if (!automation || FAILED(automation->GetFocusedElement(&element)) || !element)
        return;
    say({"now", FocusReporter::elementType(element), FocusReporter::elementName(element)});
    element->Release();
}

// Follows the focus through UI Automation's COM client where the system has
// it (Wine 10 delivers focus changes of another process only there).
bool listenThroughCom()
{
    static FocusReporter reporter;
    if (FAILED(CoCreateInstance(uia::com::kCUIAutomation, nullptr, CLSCTX_INPROC_SERVER, uia::com::kIUIAutomation,
                                reinterpret_cast<void **>(&automation)))
        || !automation)
        return false;
    uia::com::CacheRequest *request = nullptr;
    if (SUCCEEDED(automation->CreateCacheRequest(&request)) && request) {
        request->AddProperty(uia::NameProperty);
        request->AddProperty(uia::ControlTypeProperty);
    }
    const HRESULT added = automation->AddFocusChangedEventHandler(request, &reporter);
    say({"listening", "com", hex(added)});
    return SUCCEEDED(added);
}

// Follows the focus: through the COM client, else through the core API.
bool listen()
{
    if (listenThroughCom())
        return true;
    say({"listening", "core"});
    static uia::Event event = nullptr;
    uia::Node root = nullptr;
    if (FAILED(api.getRootNode(&root))
        || FAILED(api.addEvent(root, uia::FocusChangedEvent, focusChanged, uia::ScopeSubtree, nullptr, 0, &nodeOnly,
                               &event))) {
        say({"error", "focus changes cannot be followed"});
        return false;
    }
    return true;
}

bool focused()
{
    SAFEARRAY *data = nullptr;
    BSTR tree = nullptr;
    if (FAILED(api.nodeFromFocus(&nodeOnly, &data, &tree))) {
        say({"error", "no focused element"});
        return false;
    }
    uia::Node node = firstNode(data);
    say({"now", node ? controlType(node) : "?", node ? stringProperty(node, uia::NameProperty) : "?"});
    if (node)
        api.nodeRelease(node);
    SafeArrayDestroy(data);
    SysFreeString(tree);
    return node != nullptr;
}

struct Key {
    const char *name;
    WORD code;
    bool extended;
};
constexpr Key kKeys[] = {
    {"tab", VK_TAB, false},       {"space", VK_SPACE, false},   {"alt", VK_MENU, false},
    {"f10", VK_F10, false},       {"left", VK_LEFT, true},      {"right", VK_RIGHT, true},
    {"escape", VK_ESCAPE, false}, {"return", VK_RETURN, false}, {"shift", VK_SHIFT, false},
};

const Key *keyNamed(const std::string &name)
{
    for (const Key &key : kKeys)
        if (name == key.name)
            return &key;
    return nullptr;
}

INPUT keyInput(WORD code, bool extended, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = code;
    input.ki.wScan = WORD(MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

// Presses a key by name, or a digit, or either with Shift ("shift+tab").
bool press(const std::string &name)
{
    const bool shifted = name.starts_with("shift+");
    const std::string base = shifted ? name.substr(6) : name;
    WORD code = 0;
    bool extended = false;
    if (const Key *key = keyNamed(base)) {
        code = key->code;
        extended = key->extended;
    } else if (base.size() == 1 && base[0] >= '0' && base[0] <= '9') {
        code = WORD(base[0]); // the virtual-key codes of the digits are their characters
    } else {
        say({"error", "no key named " + name});
        return false;
    }
    std::vector<INPUT> inputs;
    if (shifted)
        inputs.push_back(keyInput(VK_SHIFT, false, false));
    inputs.push_back(keyInput(code, extended, false));
    inputs.push_back(keyInput(code, extended, true));
    if (shifted)
        inputs.push_back(keyInput(VK_SHIFT, false, true));
    say({"key", name});
    focusChangesBeforeKey = focusChanges;
    const bool sent = SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
    Sleep(500); // the program's answer, and the events it raises
    sayFocusedElement();
    return sent;
}

// After a key that moves the focus, the change it should report, if it is late.
void awaitFocus(long milliseconds)
{
    if (focusChanges > focusChangesBeforeKey)
        return;
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(milliseconds);
    while (focusChanges == focusChangesBeforeKey && GetTickCount64() < deadline)
        Sleep(50);
    Sleep(500); // the rest of what the key raises
    sayFocusedElement();
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2 || !(output = _wfopen(argv[1], L"wb")))
        return 1;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (!api.load()) {
        say({"error", "UI Automation's core API is missing"});
        return 2;
    }
    bool done = true;
    for (int i = 2; i < argc; ++i) {
        const std::string step = utf8(argv[i]);
        if ((step == "tree" || step == "window") && i + 1 < argc) {
            done &= tree(argv[++i], step == "tree");
        } else if (step == "type" && i + 1 < argc) {
            for (const char digit : utf8(argv[++i]))
                done &= press(std::string(1, digit));
        } else if (step == "listen") {
            done &= listen();
        } else if (step == "await-focus" && i + 1 < argc) {
            awaitFocus(std::wcstol(argv[++i], nullptr, 10));
        } else if (step == "focused") {
            done &= focused();
        } else if (step == "key" && i + 1 < argc) {
            const std::string name = utf8(argv[++i]);
            const int count = i + 1 < argc && std::iswdigit(argv[i + 1][0]) ? std::wcstol(argv[++i], nullptr, 10) : 1;
            for (int n = 0; n < count; ++n)
                done &= press(name);
        } else {
            say({"error", "unknown step " + step});
            done = false;
        }
    }
    Sleep(500); // the last events
    std::fclose(output);
    output = nullptr;
    std::_Exit(done ? 0 : 1); // without waiting for UI Automation's threads
}
