// SPDX-License-Identifier: MIT
// A simulated day: every sheet's title ticks 86,400 times. Each title ends
// exactly where arithmetic puts it, and the process's memory stays flat.
#include "sheet_rows.h"
#include "test_main.h"

#include "app/window_set.h"
#include "sheet/sheet_label.h"
#include "sheet/sheet_window.h"

#include <QFile>
#include <QTimer>
#include <QtTest>

namespace {

constexpr int kTicksPerDay = 24 * 60 * 60;

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.simplified().split(' ').value(1).toLongLong();
    return -1;
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void aDayOfTicksLeavesTitlesRightAndMemoryFlat()
    {
        app::WindowSet windows;
        windows.start();
        QVERIFY(QTest::qWaitForWindowExposed(windows.mainSheet()));
        QHash<int, QString> initial;
        for (const auto &sheet : windows) {
            sheet->titleTimer()->stop(); // the day's ticks come from this test
            sheet->ensureBuilt();
            initial[sheet->design().divisor] = sheet->titleLabel()->text();
        }

        const int warmUp = 1000; // let caches of text layout settle first
        auto tick = [&windows](int times) {
            for (int i = 0; i < times; ++i) {
                for (const auto &sheet : windows)
                    sheet->Timer1Timer();
                if (i % 1000 == 0)
                    QCoreApplication::processEvents(); // the visible title repaints as in real use
            }
        };
        tick(warmUp);
        QCoreApplication::processEvents();
        const qint64 before = residentKiB();
        tick(kTicksPerDay - warmUp);
        QCoreApplication::processEvents();
        const qint64 after = residentKiB();

        for (const auto &sheet : windows) {
            const QString title = initial[sheet->design().divisor];
            const qsizetype shift = kTicksPerDay % title.size();
            QCOMPARE(sheet->titleLabel()->text(), title.mid(shift) + title.left(shift));
        }
        qInfo("resident set: %lld KiB before, %lld KiB after a day of ticks", before, after);
#ifdef __SANITIZE_ADDRESS__
        QSKIP("AddressSanitizer holds freed memory in quarantine: the resident set says nothing here");
#endif
        QVERIFY2(after - before < 512, qPrintable(QStringLiteral("grew by %1 KiB").arg(after - before)));
    }
};

DIVISION_TABLE_TEST_MAIN(SoakTest)
#include "tst_soak.moc"
