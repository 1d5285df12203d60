// SPDX-License-Identifier: MIT
// For the start-up benchmark: notices the first frame a window delivers to the
// window system, prints the CLOCK_MONOTONIC time of it on stdout (nanoseconds,
// the same clock the measuring script reads before it starts the process) and
// then runs `next` (by default: leave at once, skipping teardown, so the
// process's peak memory is that of a program that has just come up).
#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <functional>
#include <unistd.h>

class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(QWidget *window, std::function<void()> next = [] { _exit(0); })
        : window_(window)
        , next_(std::move(next))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The first frame paints every widget in the window, then flushes it to
        // the window system; a queued call runs once both are done.
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == window_) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("first-paint-ns %lld\n", now.tv_sec * 1'000'000'000LL + now.tv_nsec);
                std::fflush(stdout);
                next_();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *window_;
    std::function<void()> next_;
    bool seen_ = false;
};
