// SPDX-License-Identifier: MIT
// Which display backend the program asks Qt for, by the session it starts in.
#include "test_main.h"

#include "app/display_backend.h"

#include <QtTest>

using app::SessionEnvironment;

class DisplayBackendTest : public QObject {
    Q_OBJECT

private slots:
    void platformOverride_data()
    {
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("expected");

        // Wayland sessions with Xwayland: the X display, for placement and raising.
        QTest::newRow("Wayland socket and X display") << QByteArray() << QByteArray(":0")
                                                      << QByteArray("wayland-0") << QByteArray("wayland")
                                                      << QByteArray("xcb");
        QTest::newRow("Wayland socket only named") << QByteArray() << QByteArray(":1")
                                                   << QByteArray("wayland-0") << QByteArray()
                                                   << QByteArray("xcb");
        QTest::newRow("session type only") << QByteArray() << QByteArray(":0") << QByteArray()
                                           << QByteArray("wayland") << QByteArray("xcb");
        // No X display: native Wayland, Qt's own choice.
        QTest::newRow("Wayland without Xwayland") << QByteArray() << QByteArray() << QByteArray("wayland-0")
                                                  << QByteArray("wayland") << QByteArray();
        // An X11 session or no session at all: Qt's own choice (xcb, or its default).
        QTest::newRow("X11 session") << QByteArray() << QByteArray(":0") << QByteArray()
                                     << QByteArray("x11") << QByteArray();
        QTest::newRow("no session") << QByteArray() << QByteArray() << QByteArray() << QByteArray()
                                    << QByteArray();
        // The user's own choice always wins.
        QTest::newRow("user chose wayland") << QByteArray("wayland") << QByteArray(":0")
                                            << QByteArray("wayland-0") << QByteArray("wayland")
                                            << QByteArray();
        QTest::newRow("user chose offscreen") << QByteArray("offscreen") << QByteArray(":0")
                                              << QByteArray("wayland-0") << QByteArray("wayland")
                                              << QByteArray();
    }

    void platformOverride()
    {
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, expected);
        QCOMPARE(app::platformOverride({qpaPlatform, display, waylandDisplay, sessionType}), expected);
    }

    // The choice reaches Qt through the variable it reads when the application starts.
    void chooseDisplayBackendSetsThePlatform()
    {
        qunsetenv("QT_QPA_PLATFORM");
        qputenv("DISPLAY", ":5");
        qputenv("WAYLAND_DISPLAY", "wayland-5");
        qputenv("XDG_SESSION_TYPE", "wayland");
        app::chooseDisplayBackend();
#ifdef Q_OS_WIN
        // One window system: the Linux session's variables, which Wine passes
        // on, must not send the program to a backend it does not have.
        QVERIFY(qgetenv("QT_QPA_PLATFORM").isEmpty());
        return;
#endif
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));

        qputenv("QT_QPA_PLATFORM", "wayland");
        app::chooseDisplayBackend();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland"));
    }
};

DIVISION_TABLE_TEST_APPLESS_MAIN(DisplayBackendTest)
#include "tst_display_backend.moc"
