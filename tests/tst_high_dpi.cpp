// SPDX-License-Identifier: MIT
// On a screen with two device pixels to a logical one (QT_SCALE_FACTOR=2, set
// by CTest), a sheet keeps its logical layout and draws its pictures from the
// full-size decoded images at device resolution, not enlarged from a 1× copy.
#include "sheet_rows.h"
#include "test_main.h"

#include "catalogue/pictures/picture_store.h"
#include "sheet/picture_box.h"
#include "sheet/sheet_window.h"

#include <QLineEdit>
#include <QtTest>

namespace {

// Mean absolute difference per colour channel between two images of one size.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

class HighDpiTest : public QObject {
    Q_OBJECT

private slots:
    void picturesAreSharpAtTwiceTheDensity_data()
    {
        QTest::addColumn<int>("divisor");
        QTest::addColumn<bool>("detailToGain"); // has the picture more pixels than the box at 1×?
        QTest::newRow(":3 stretched") << 3 << true;
        QTest::newRow(":9 stretched") << 9 << true;
        QTest::newRow(":8 natural size") << 8 << false;
    }
    void picturesAreSharpAtTwiceTheDensity()
    {
        QFETCH(int, divisor);
        QFETCH(bool, detailToGain);
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        pictures::PictureStore store;
        sheet::SheetWindow sheet(designFor(divisor), store);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QCOMPARE(sheet.answerField(1)->geometry().topLeft(),
                 QPoint(designFor(divisor).answerColumn.left, designFor(divisor).firstRowTop)); // logical layout

        const QPixmap shot = sheet.backdrop()->grab();
        QCOMPARE(shot.devicePixelRatio(), 2.0);
        const QSize device = sheet.backdrop()->size() * 2;
        QCOMPARE(shot.size(), device);

        const QImage &full = store.image(sheet.backdrop()->pictureName());
        const QImage sharp = pictures::fitPicture(full, designFor(divisor).backdropFit, device, 2);
        const QImage soft = pictures::fitPicture(full, designFor(divisor).backdropFit, sheet.backdrop()->size(), 1)
                                .scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage shown = shot.toImage().convertToFormat(QImage::Format_RGB32);
        const double fromFull = meanDifference(shown, sharp.convertToFormat(QImage::Format_RGB32));
        const double fromSmall = meanDifference(shown, soft.convertToFormat(QImage::Format_RGB32));
        qInfo("mean difference to the device-size fit %.3f, to an enlarged 1x fit %.3f", fromFull, fromSmall);
        QCOMPARE(fromFull, 0.0);
        if (detailToGain)
            QVERIFY(fromSmall > 0.5); // an enlarged 1× copy would be measurably blurrier
    }
};

DIVISION_TABLE_TEST_MAIN(HighDpiTest)
#include "tst_high_dpi.moc"
