// SPDX-License-Identifier: MIT
#include "sheet_field.h"

#include <QAccessibleWidget>

#include <limits>

namespace sheet {

namespace {

// Gives screen readers a view of the line edit that is read from the widget at each call, with no
// copy of the text kept here. The field's constructor registers fieldFactory, which wraps a
// SheetField in AccessibleField when Qt asks for its interface. Queries for text at, before or
// after an offset meet in textAround, while deletions and insertions meet in replaceText.
class AccessibleField : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit AccessibleField(SheetField *field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    // The pointer leaves as void *, so it must already be adjusted to the base the caller will
    // cast it back to; with multiple inheritance a plain this could point at the wrong part.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return field()->text();
        return QAccessibleWidget::text(kind);
    }

    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (kind == QAccessible::Value)
            field()->setText(text);
        else
            QAccessibleWidget::setText(kind, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // Text: the field's whole text is one line with one look.

    QString text(int start, int end) const override { return field()->text().mid(start, end - start); }
    int characterCount() const override { return int(field()->text().size()); }

    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        return textAround(Side::At, offset, boundary, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                             int *end) const override
    {
        return textAround(Side::Before, offset, boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                            int *end) const override
    {
        return textAround(Side::After, offset, boundary, start, end);
    }

    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }

    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        // selectionStart() is -1 without a selection, so the zeros set above are the answer then.
        // The end is exclusive: both digits of "10" selected give 0 and 2.
        if (index != 0 || !field()->hasSelectedText())
            return;
        *start = field()->selectionStart();
        *end = *start + int(field()->selectedText().size());
    }
    // A line edit holds one selection, so adding a range replaces the current one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            field()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        // QLineEdit wants a length, not an end: 1 to 3 becomes start 1, length 2.
        if (index == 0)
            field()->setSelection(start, end - start);
    }

    QRect characterRect(int offset) const override
    {
        // Where the character stands when the text is not scrolled; a child's
        // answers are far shorter than the field.
        const QString text = field()->text();
        if (offset < 0 || offset >= text.size())
            return {};
        const QFontMetrics metrics = field()->fontMetrics();
        const QRect content = field()->contentsRect().marginsRemoved(field()->textMargins());
        const int left = content.left() + kTextIndent + metrics.horizontalAdvance(text.left(offset));
        // Centres the line: content 20 pixels high and text 14 leave 3 above it.
        const int top = content.top() + (content.height() - metrics.height()) / 2;
        const QRect local(left, top, metrics.horizontalAdvance(text.at(offset)), metrics.height());
        return QRect(field()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override
    {
        // The field scrolls to keep its cursor in view, so the start comes last: it stays visible
        // even when the range is wider than the field. The cursor is left there.
        field()->setCursorPosition(end);
        field()->setCursorPosition(start);
    }

    // Editable text.

    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString &text) override
    {
        // setText() works on a read-only field too, so the refusal has to be made here, for
        // deletions and insertions as well.
        if (field()->isReadOnly())
            return;
        // In "120", replacing 1 to 2 with "5" gives "150". Setting the whole text also moves the
        // cursor to the end and drops the undo history.
        field()->setText(field()->text().replace(start, end - start, text));
    }

private:
    static constexpr int kTextIndent = 2; // QLineEdit's own margin before the text

    enum class Side { Before, At, After };

    SheetField *field() const { return static_cast<SheetField *>(object()); }

    QString textAround(Side side, int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const
    {
        const int count = characterCount();
        // Resolved before the range check, which would turn both negative values away.
        if (offset == -2)
            offset = cursorPosition();
        else if (offset == -1)
            offset = count;
        *start = *end = -1;
        // An offset equal to count is allowed, as the cursor can stand after the last character; a
        // refused offset leaves both ends at -1.
        if (offset < 0 || offset > count)
            return {};
        if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary
            || boundary == QAccessible::NoBoundary) {
            if (side != Side::At)
                return {}; // there is no line before or after the only one
            *start = 0;
            *end = count;
            return field()->text();
        }
        // Qt's search for a word or sentence boundary does not end when it starts
        // at the very end of the text; the text's last character is where a
        // reader at the end of the field is.
        if (offset == count && count > 0 && side == Side::At && boundary != QAccessible::CharBoundary)
            offset = count - 1;
        switch (side) {
        // The qualified names reach Qt's default searches; unqualified calls would come back
        // through the overrides above and recurse without end.
        case Side::Before: return QAccessibleTextInterface::textBeforeOffset(offset, boundary, start, end);
        case Side::At: return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        case Side::After: return QAccessibleTextInterface::textAfterOffset(offset, boundary, start, end);
        }
        return {};
    }
};

QAccessibleInterface *fieldFactory(const QString &className, QObject *object)
{
    // Qt tries an object's class name and then those of its base classes; null lets it go on
    // looking, so other widgets keep their usual interfaces.
    if (className == QLatin1String(SheetField::staticMetaObject.className()))
        return new AccessibleField(static_cast<SheetField *>(object));
    return nullptr;
}

} // namespace

SheetField::SheetField(const QString &text, QWidget *parent)
    : QLineEdit(text, parent)
{
    // A static local is initialised once, so the factory is installed with the first field and not
    // again; the comma gives the void call a value to store.
    static const bool factoryInstalled = (QAccessible::installFactory(fieldFactory), true);
    Q_UNUSED(factoryInstalled);
    setMaxLength(std::numeric_limits<int>::max()); // no limit a child could reach
}

} // namespace sheet
