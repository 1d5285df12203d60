// SPDX-License-Identifier: MIT
// A scope in which changes to widgets send nothing to screen readers.
//
// A sheet builds its controls while its window is hidden. Each control's
// creation, name and first text would otherwise reach a listening screen reader
// as a burst of events about a window nobody can see (hundreds at start-up, and
// the screen reader falls seconds behind the child's keys); the screen reader
// reads the controls afresh when the window appears.
#pragma once

#include <QAccessible>

namespace sheet {

class QuietAccessibility {
public:
    QuietAccessibility()
        : previous_(QAccessible::installUpdateHandler(&ignore))
    {
    }
    ~QuietAccessibility() { QAccessible::installUpdateHandler(previous_); }

    QuietAccessibility(const QuietAccessibility &) = delete;
    QuietAccessibility &operator=(const QuietAccessibility &) = delete;

private:
    static void ignore(QAccessibleEvent *) {}

    QAccessible::UpdateHandler previous_;
};

} // namespace sheet
