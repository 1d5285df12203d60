// SPDX-License-Identifier: MIT
// The sheets as a browser's screen reader meets them.
//
// Qt for WebAssembly draws each window on a canvas, hidden from screen
// readers. Its own page mirror (6.8) waits behind a button labelled in
// English, leaves the fields nameless and neither follows the focus nor speaks
// announcements, so it stays off, its button hidden. Instead each shown sheet
// gets, inside its window's element (where Qt hears the keys), one hidden
// element per control, named and described through Qt's accessibility
// interfaces, the very names the desktop's screen readers hear: the fields
// "Делимое, строка 1", "12 разделить на 2", the signs "разделить на" and
// "равно", the buttons, the pictures, the menu "Меню" with "Деление на 2" …
// "Выход", the sheet a group named by its table, "Деление на 2", of the kind
// "лист". Whenever Qt reports a change the elements are brought up to date
// and the page's focus is put on the element of Qt's focused control (or
// menu entry). A verdict is spoken through one polite live region, once for
// each announcement.
//
// The elements take no clicks (the canvas below them does) and no browser Tab
// stop (Qt moves the focus): keys typed on one of them reach Qt through its
// window's key handler, and text put in by other means (a touch keyboard, a
// screen reader's own typing) is handed to the focused field.
#include "screen_reader_page.h"

#include <QAccessible>
#include <QAccessibleAnnouncementEvent>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <unordered_map>

namespace app {

namespace {

using emscripten::val;

constexpr const char *kStyle = "position: absolute; opacity: 0; pointer-events: none; margin: 0; "
                               "padding: 0; border: 0; overflow: hidden; box-sizing: border-box";
// The menu bar holds its entries, which are placed from the window's corner as all others.
constexpr const char *kMenuBarStyle = "position: static; opacity: 0; pointer-events: none";
constexpr const char *kSheetStyle = "position: absolute; left: 0; top: 0; width: 100%; height: 100%; "
                                    "pointer-events: none";
// What a sheet is called when a screen reader names it, as the program calls it ("к главному листу").
constexpr const char *kSheetKind = "лист";
constexpr const char *kLiveRegionStyle = "position: absolute; width: 1px; height: 1px; overflow: hidden; "
                                         "clip-path: inset(50%); white-space: nowrap";

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Qt's windows live in the open shadow root of the screen's container.
val windowElement(QWidget *window)
{
    val document = val::global("document");
    val container = document.call<val>("getElementById", std::string("qt-shadow-container"));
    if (container.isNull() || container.isUndefined() || container["shadowRoot"].isNull())
        return val::null();
    return container["shadowRoot"].call<val>("getElementById",
                                             "qt-window-" + std::to_string(window->windowHandle()->winId()));
}

class PageMirror {
public:
    static PageMirror &instance()
    {
        static PageMirror mirror;
        return mirror;
    }

    void install()
    {
        // Qt's wasm platform never calls its accessibility active, so many
        // widgets send no events (a menu bar's moves among its entries); what
        // a key, a click or a window's showing changed is looked up after it.
        QAccessible::installUpdateHandler(&PageMirror::onEvent);
        qApp->installEventFilter(&trigger_);
        val document = val::global("document");
        live_ = document.call<val>("createElement", std::string("div"));
        live_.call<void>("setAttribute", std::string("role"), std::string("status"));
        live_.call<void>("setAttribute", std::string("aria-live"), std::string("polite"));
        live_.call<void>("setAttribute", std::string("id"), std::string("verdict"));
        live_["style"].set("cssText", std::string(kLiveRegionStyle));
        document["body"].call<void>("appendChild", live_);
        // Qt's own text input (for touch keyboards) stands for no control, and
        // Qt would give it the focus on every move, between two fields: the
        // fields' elements take its place, also for a touch keyboard.
        val qtsInputs = document.call<val>("querySelectorAll", std::string("body > input"));
        for (int i = 0; i < qtsInputs["length"].as<int>(); ++i) {
            qtsInputs[i].call<void>("setAttribute", std::string("aria-hidden"), std::string("true"));
            qtsInputs[i].set("inert", true);
        }
        // Qt puts the page's focus on a window's canvas when it shows the
        // window while active (a sheet opened from the menu, the first time
        // before the window's element is mirrored), and a screen reader names
        // that canvas ("канва") before the focus reaches the control. The
        // canvases (Qt's windows are the page's only ones) need no focus: keys
        // reach Qt through its window's element wherever in it the focus is.
        // Function.prototype is a function that does nothing, and taking it
        // needs no eval, which the page's policy forbids.
        val::global("HTMLCanvasElement")["prototype"].set("focus", val::global("Function")["prototype"]);
        // Qt gives the page's focus to a text input of its own whenever it
        // sees fit, also after the mirror has moved it: it comes back.
        document.call<void>("addEventListener", std::string("focusin"),
                            val::module_property("divisionTableFocusIn"), true);
    }

    void handleFocusIn() { scheduleUpdate(); }

    void handleBeforeInput(val event);
    void handleClick(val event);

private:
    static void onEvent(QAccessibleEvent *event) { instance().event(event); }

    void event(QAccessibleEvent *event)
    {
        if (event->type() == QAccessible::Announcement) {
            auto *announcement = static_cast<QAccessibleAnnouncementEvent *>(event);
            QWidget *widget = qobject_cast<QWidget *>(announcement->object());
            if (widget && widget->window()->isVisible())
                speak(announcement->message());
        }
        scheduleUpdate();
    }

    void scheduleUpdate()
    {
        if (updatePending_)
            return;
        updatePending_ = true;
        QTimer::singleShot(0, qApp, [this] {
            updatePending_ = false;
            update();
        });
    }

    // Each announcement in an element of its own: the same verdict twice in a
    // row is spoken twice. The element is a live region itself: Orca 48 keeps
    // only the first of the text insertions a page reports within 0.1 s, and
    // the score field's new value comes in the same moment; only a live
    // region's own text is exempt.
    void speak(const QString &message)
    {
        val words = val::global("document").call<val>("createElement", std::string("div"));
        words.call<void>("setAttribute", std::string("aria-live"), std::string("polite"));
        words.set("textContent", utf8(message));
        live_.call<void>("replaceChildren", words);
    }

    void update();
    void mirrorWindow(QWidget *window);
    void mirror(QAccessibleInterface *iface, val parent, const QPoint &origin);
    val elementFor(QAccessibleInterface *iface, val parent);
    void focusQtsFocus();
    void showCaret(QAccessibleInterface *iface, val element);

    class UpdateTrigger : public QObject {
    public:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonRelease:
            case QEvent::FocusIn:
            case QEvent::Show:
            case QEvent::Hide:
                instance().scheduleUpdate();
                break;
            default:
                break;
            }
            return QObject::eventFilter(watched, event);
        }
    };

    UpdateTrigger trigger_;
    std::unordered_map<QAccessible::Id, val> elements_;
    val live_ = val::null();
    bool updatePending_ = false;
};

void PageMirror::update()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window->isVisible() && window->windowHandle())
            mirrorWindow(window);
    focusQtsFocus();
}

void PageMirror::mirrorWindow(QWidget *window)
{
    val frame = windowElement(window);
    if (frame.isNull() || frame.isUndefined())
        return;
    // The caption ("Form1") and the frame's picture buttons mean nothing aloud;
    // the sheet goes by its table's name.
    val titleBar = frame.call<val>("querySelector", std::string(".title-bar"));
    if (!titleBar.isNull())
        titleBar.call<void>("setAttribute", std::string("aria-hidden"), std::string("true"));
    val container = frame.call<val>("querySelector", std::string(".qt-window-a11y-container"));
    if (container.isNull())
        return;
    val qtsButtons = container.call<val>("querySelectorAll", std::string(".hidden-visually-read-by-screen-reader"));
    for (int i = 0; i < qtsButtons["length"].as<int>(); ++i)
        qtsButtons[i].set("hidden", true); // Qt's "Enable Screen Reader": its mirror stays off
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
    if (!iface)
        return;
    val sheet = elementFor(iface, container);
    // A group, not a dialog: entering a dialog, a screen reader may read out
    // all of its text in one breath (Orca 48 does: every sign, then every
    // number run together), where it names a group and its kind: "Деление на
    // 5 лист".
    sheet.call<void>("setAttribute", std::string("role"), std::string("group"));
    sheet.call<void>("setAttribute", std::string("aria-roledescription"), std::string(kSheetKind));
    sheet["style"].set("cssText", std::string(kSheetStyle));
    sheet.call<void>("setAttribute", std::string("aria-label"), utf8(iface->text(QAccessible::Name)));
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    for (int i = 0; i < iface->childCount(); ++i)
        mirror(iface->child(i), sheet, origin);
}

// Controls get an element each; the containers between them (the scroll
// area, the sheet's canvas) none, and scroll bars none: the canvas scrolls
// with the page, not by a screen reader's hand.
void PageMirror::mirror(QAccessibleInterface *iface, val parent, const QPoint &origin)
{
    if (!iface || !iface->isValid())
        return;
    const QAccessible::Role role = iface->role();
    const QAccessible::State state = iface->state();
    switch (role) {
    case QAccessible::ScrollBar:
    case QAccessible::Notification: // the verdict announcer: spoken through the live region
        return;
    case QAccessible::EditableText:
    case QAccessible::PushButton:
    case QAccessible::StaticText:
    case QAccessible::Graphic:
    case QAccessible::MenuBar:
    case QAccessible::MenuItem:
        break;
    default:
        for (int i = 0; i < iface->childCount(); ++i)
            mirror(iface->child(i), parent, origin);
        return;
    }
    val element = elementFor(iface, parent);
    const QString name = iface->text(QAccessible::Name);
    const QString description = iface->text(QAccessible::Description);
    // An empty message label holds nothing to read.
    element.set("hidden", state.invisible || (role == QAccessible::StaticText && name.isEmpty()));
    if (!description.isEmpty())
        element.call<void>("setAttribute", std::string("aria-description"), utf8(description));
    else
        element.call<void>("removeAttribute", std::string("aria-description"));
    const QRect box = iface->rect().translated(-origin);
    val style = element["style"]; // where a screen reader shows its cursor
    style.set("left", std::to_string(box.x()) + "px");
    style.set("top", std::to_string(box.y()) + "px");
    style.set("width", std::to_string(box.width()) + "px");
    style.set("height", std::to_string(box.height()) + "px");
    switch (role) {
    case QAccessible::EditableText: {
        element.call<void>("setAttribute", std::string("aria-label"), utf8(name));
        element.set("readOnly", bool(state.readOnly));
        const std::string value = utf8(iface->text(QAccessible::Value));
        if (element["value"].as<std::string>() != value)
            element.set("value", value);
        // A caret moved in a field without the focus can make Orca 48 read that
        // field, or lose the one it is on: only the focused field's follows Qt's.
        if (element.call<val>("getRootNode")["activeElement"].strictlyEquals(element))
            showCaret(iface, element);
        break;
    }
    case QAccessible::MenuBar:
        element.call<void>("setAttribute", std::string("aria-label"), utf8(name));
        for (int i = 0; i < iface->childCount(); ++i)
            mirror(iface->child(i), element, origin);
        break;
    case QAccessible::Graphic:
        element.call<void>("setAttribute", std::string("aria-label"), utf8(name));
        break;
    default: // buttons, labels, menu entries: read by their text
        if (element["textContent"].as<std::string>() != utf8(name))
            element.set("textContent", utf8(name));
        break;
    }
}

val PageMirror::elementFor(QAccessibleInterface *iface, val parent)
{
    const QAccessible::Id id = QAccessible::uniqueId(iface);
    if (auto known = elements_.find(id); known != elements_.end())
        return known->second;
    val document = val::global("document");
    auto make = [&document](const char *tag, const char *role = nullptr) {
        val element = document.call<val>("createElement", std::string(tag));
        if (role)
            element.call<void>("setAttribute", std::string("role"), std::string(role));
        return element;
    };
    val element = val::null();
    switch (iface->role()) {
    case QAccessible::EditableText:
        element = make("input");
        element.set("type", std::string("text"));
        element.set("autocomplete", std::string("off"));
        element.set("spellcheck", false);
        element.call<void>("addEventListener", std::string("beforeinput"),
                           val::module_property("divisionTableBeforeInput"));
        break;
    case QAccessible::PushButton:
        element = make("button");
        element.set("type", std::string("button"));
        element.call<void>("addEventListener", std::string("click"), val::module_property("divisionTableClick"));
        break;
    case QAccessible::MenuBar:
        element = make("div", "menubar");
        break;
    case QAccessible::MenuItem:
        element = make("div", "menuitem");
        element.call<void>("addEventListener", std::string("click"), val::module_property("divisionTableClick"));
        break;
    case QAccessible::Graphic:
        element = make("div", "img");
        break;
    case QAccessible::StaticText:
        element = make("div");
        break;
    default:
        element = make("div");
        break;
    }
    element.call<void>("setAttribute", std::string("data-qt-accessible"), std::to_string(id));
    if (iface->role() != QAccessible::StaticText && iface->role() != QAccessible::Graphic)
        element.set("tabIndex", -1);
    // Unseen and untouchable: the canvas below shows the control and takes its clicks.
    element["style"].set("cssText", std::string(iface->role() == QAccessible::MenuBar ? kMenuBarStyle : kStyle));
    parent.call<void>("appendChild", element);
    elements_.emplace(id, element);
    return element;
}

void PageMirror::focusQtsFocus()
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !focused->window()->isVisible())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(focused);
    if (!iface)
        return;
    // In the menu bar the focus is on its current entry.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (child && child->state().focused) {
            iface = child;
            break;
        }
    }
    const auto known = elements_.find(QAccessible::uniqueId(iface));
    if (known == elements_.end())
        return;
    val element = known->second;
    val root = element.call<val>("getRootNode");
    if (!root["activeElement"].strictlyEquals(element)) {
        val options = val::object();
        options.set("preventScroll", true);
        element.call<void>("focus", options);
        if (iface->role() == QAccessible::EditableText)
            showCaret(iface, element);
    }
}

// The field's element shows Qt's caret or selection, where a screen reader reads from.
void PageMirror::showCaret(QAccessibleInterface *iface, val element)
{
    QAccessibleTextInterface *text = iface->textInterface();
    if (!text)
        return;
    int start = text->cursorPosition(), end = start;
    if (text->selectionCount() > 0)
        text->selection(0, &start, &end);
    element.call<void>("setSelectionRange", start, end);
}

QAccessibleInterface *interfaceOf(val element)
{
    val id = element.call<val>("getAttribute", std::string("data-qt-accessible"));
    if (id.isNull())
        return nullptr;
    return QAccessible::accessibleInterface(QAccessible::Id(std::stoul(id.as<std::string>())));
}

// Text arriving without key events goes to Qt's focused field, as if typed,
// and the element keeps showing what the field holds.
void PageMirror::handleBeforeInput(val event)
{
    event.call<void>("preventDefault");
    QObject *target = QApplication::focusObject();
    if (!target)
        return;
    const std::string kind = event["inputType"].as<std::string>();
    if (kind == "deleteContentBackward" || kind == "deleteContentForward") {
        const int key = kind == "deleteContentBackward" ? Qt::Key_Backspace : Qt::Key_Delete;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    } else if (event["data"].isString()) {
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromStdString(event["data"].as<std::string>()));
        QApplication::sendEvent(target, &commit);
    }
    scheduleUpdate();
}

// A screen reader's own "press" (its browse mode) reaches the control's action.
void PageMirror::handleClick(val event)
{
    QAccessibleInterface *iface = interfaceOf(event["currentTarget"]);
    if (QAccessibleActionInterface *action = iface ? iface->actionInterface() : nullptr)
        action->doAction(QAccessibleActionInterface::pressAction());
}

void onBeforeInput(val event)
{
    PageMirror::instance().handleBeforeInput(event);
}

void onFocusIn(val)
{
    PageMirror::instance().handleFocusIn();
}

void onClick(val event)
{
    PageMirror::instance().handleClick(event);
}

} // namespace

void reachScreenReaders()
{
    PageMirror::instance().install();
}

} // namespace app

EMSCRIPTEN_BINDINGS(division_table_screen_reader_page)
{
    emscripten::function("divisionTableBeforeInput", &app::onBeforeInput);
    emscripten::function("divisionTableClick", &app::onClick);
    emscripten::function("divisionTableFocusIn", &app::onFocusIn);
}
