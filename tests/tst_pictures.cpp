// SPDX-License-Identifier: MIT
// The built-in pictures: they decode, damaged bytes are refused quietly, each is
// decoded only when first drawn and only once, and each box is filled the way
// its sheet asks (stretched, or unscaled and clipped).
#include "sheet_rows.h"
#include "test_main.h"

#include "app/navigation.h"
#include "app/window_set.h"
#include "catalogue/pictures/jpeg_decoder.h"
#include "catalogue/pictures/picture_store.h"
#include "sheet/picture_box.h"
#include "sheet/sheet_window.h"

#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QTemporaryFile>
#include <QtTest>

#include <unistd.h>

using pictures::decodeJpeg;
using pictures::PictureStore;
using pictures::readJpegHeader;

namespace {

// Gives the raw bytes of one picture from the program's resources. A name that cannot be opened
// ends the whole test run through qFatal, so callers need no check of their own for a failed open.
QByteArray builtIn(const QString &name)
{
    QFile file(QStringLiteral(":/pictures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing built-in picture %s", qPrintable(name));
    return file.readAll();
}

// Collects what is written to the process's stderr while it lives.
class StderrCapture {
public:
    // The redirection works on the file descriptor, so text that a C library prints is caught as
    // well as text from C++. The flush comes before the switch so that anything still buffered
    // goes to the old stderr and is not mistaken for captured output.
    StderrCapture()
    {
        file_.open();
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { release(); }

    // Puts the real stderr back and returns what was collected. The flush must come first, or text
    // still buffered would miss the file. A second call, such as the destructor's after an
    // explicit release, finds saved_ at -1 and leaves the descriptors alone.
    QByteArray release()
    {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
        // The duplicated descriptor shares its file position with file_, so after the writes it
        // stands at the end; without going back to 0 the read would find nothing.
        file_.seek(0);
        return file_.readAll();
    }

private:
    QTemporaryFile file_;
    // A duplicate of the real stderr while the capture is on, and -1 once it has been put back.
    int saved_ = -1;
};

// Replaces the width and height in the first frame header (SOFn marker).
QByteArray withClaimedSize(QByteArray jpeg, quint16 width, quint16 height)
{
    // Starts behind the two bytes of the start marker. Counted from the 0xFF, a frame header holds
    // the marker, two length bytes and the precision, then height and width, high byte first. A
    // height of 272 is 0x0110, so bytes 5 and 6 become 0x01 and 0x10. The loop bound keeps i + 8
    // inside the array.
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        // Without the cast a signed char holding 0xFF would compare as -1 and never match.
        const auto marker = quint8(jpeg[i + 1]);
        if (quint8(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            return jpeg;
        }
    }
    qFatal("no frame header found");
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void everyPictureDecodes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("progressive");
        QTest::newRow("backdrop 2") << "backdrop-2.jpg" << QSize(619, 464) << true;
        QTest::newRow("backdrop 3") << "backdrop-3.jpg" << QSize(1280, 800) << false;
        QTest::newRow("backdrop 4") << "backdrop-4.jpg" << QSize(1280, 800) << false;
        QTest::newRow("backdrop 5") << "backdrop-5.jpg" << QSize(720, 540) << false;
        QTest::newRow("backdrop 6") << "backdrop-6.jpg" << QSize(1280, 800) << false;
        QTest::newRow("backdrop 7") << "backdrop-7.jpg" << QSize(1280, 800) << false;
        QTest::newRow("backdrop 8") << "backdrop-8.jpg" << QSize(600, 338) << false;
        QTest::newRow("backdrop 9") << "backdrop-9.jpg" << QSize(1920, 1200) << false;
        QTest::newRow("success") << "success.jpg" << QSize(368, 272) << false;
        QTest::newRow("consolation") << "consolation.jpg" << QSize(360, 240) << true;
    }
    void everyPictureDecodes()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, progressive);
        const QByteArray jpeg = builtIn(name);
        // The header is read apart from the full decode. QVERIFY leaves the function when there is
        // none, which protects the dereferences that follow.
        const auto header = readJpegHeader(jpeg);
        QVERIFY(header);
        QCOMPARE(header->progressive, progressive);
        QCOMPARE(header->components, 3);

        const QImage image = decodeJpeg(jpeg);
        QCOMPARE(image.size(), size);
        QCOMPARE(image.format(), QImage::Format_RGB32);
        for (const QPoint p : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1),
                               QPoint(size.width() / 2, size.height() / 3)})
            QCOMPARE(qAlpha(image.pixel(p)), 255); // opaque, whatever the padding byte held

        // Pixel for pixel what the toolkit's own JPEG reader makes of the same bytes
        // (where the toolkit has one: the Windows build leaves it out).
        if (!QImageReader::supportedImageFormats().contains("jpeg"))
            QSKIP("this Qt has no JPEG reader to compare with");
        QImage reference;
        QVERIFY(reference.loadFromData(jpeg, "JPEG"));
        // QImage equality also fails when the formats differ, so checking the format first keeps
        // such a mismatch from looking like wrong pixels.
        QCOMPARE(reference.format(), QImage::Format_RGB32);
        QVERIFY(image == reference);
    }

    // The sheet for divisor 8 draws its backdrop unscaled in a box of 497 by 321. The picture is
    // 600 by 338, so it reaches past the right and bottom edges and leaves no bare strip.
    void theDivisorEightBackdropCoversItsBox()
    {
        const QImage image = decodeJpeg(builtIn(QStringLiteral("backdrop-8.jpg")));
        QVERIFY(image.width() >= 497 && image.height() >= 321);
    }

    void damagedBytesAreRefusedQuietly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray baseline = builtIn(QStringLiteral("success.jpg"));
        const QByteArray progressive = builtIn(QStringLiteral("consolation.jpg"));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a jpeg") << QByteArray("GIF89a, or anything else at all");
        QTest::newRow("only the start marker") << baseline.left(2);
        // The cuts run from a hundredth of the file to all but its last thousandth. Even the
        // nearly whole file has to give a null image, not a partly filled one.
        for (double cut : {0.01, 0.1, 0.5, 0.9, 0.999}) {
            QTest::addRow("baseline cut at %g", cut) << baseline.left(qsizetype(baseline.size() * cut));
            QTest::addRow("progressive cut at %g", cut) << progressive.left(qsizetype(progressive.size() * cut));
        }
        // Only the claimed size is changed. At four bytes a pixel, 65500 by 65500 would need about
        // 17 GB, so this must end in a null image like any other damage.
        QTest::newRow("absurd size") << withClaimedSize(baseline, 65500, 65500);
        QTest::newRow("zero width") << withClaimedSize(baseline, 0, 272);
        QByteArray scrambled = baseline;
        for (qsizetype i = scrambled.size() / 3; i < scrambled.size() / 3 + 64; ++i)
            scrambled[i] = char(0xFF); // a run of marker bytes in the entropy-coded data
        QTest::newRow("scrambled data") << scrambled;
    }
    void damagedBytesAreRefusedQuietly()
    {
        QFETCH(QByteArray, bytes);
        StderrCapture stderrText;
        const QImage image = decodeJpeg(bytes);
        // Released before the checks, so that nothing they print is counted as the decoder's
        // output or lost in the temporary file.
        const QByteArray printed = stderrText.release();
        QVERIFY(image.isNull());
        QCOMPARE(printed, QByteArray());
    }

    // Both calls ask for the same unknown name and both get a null image, yet decoded() lists it
    // once: a failed attempt is remembered just like a successful one.
    void aBrokenPictureLeavesItsBoxEmpty()
    {
        PictureStore store;
        QVERIFY(store.image(QStringLiteral("no-such-picture.jpg")).isNull());
        QVERIFY(store.fitted(QStringLiteral("no-such-picture.jpg"), catalogue::Fit::Stretch, QSize(10, 10), 1)
                    .isNull());
        QCOMPARE(store.decoded(), QStringList{"no-such-picture.jpg"}); // tried once, not again
    }

    void picturesAreDecodedWhenFirstDrawnAndOnlyOnce()
    {
        // Declared first and so destroyed last: the store outlives the sheets that draw from it.
        PictureStore store;
        app::WindowSet windows(store);
        app::Navigator navigator(windows);
        windows.start();
        sheet::SheetWindow *main = windows.mainSheet();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // Painting may come after the window is exposed, hence the retrying compare. The exact
        // list also shows that neither the other sheets' backdrops nor the hidden verdict pictures
        // have been decoded yet.
        QTRY_COMPARE(store.decoded(), QStringList{"backdrop-2.jpg"});

        QTest::mouseClick(main->checkButton(), Qt::LeftButton); // nothing typed: consolation
        QTRY_COMPARE(store.decoded(), QStringList({"backdrop-2.jpg", "consolation.jpg"}));

        main->repaint();
        main->backdrop()->repaint();
        main->consolationPicture()->repaint();
        // This sheet was never shown; grab() paints it off screen, and that alone is enough to
        // decode its backdrop. Its consolation picture is still hidden here, so the next lines
        // show it and paint again, which must add nothing to the list.
        windows.sheetFor(3)->grab(); // a second sheet shares the verdict picture's decode
        windows.sheetFor(3)->consolationPicture()->show();
        windows.sheetFor(3)->grab();
        QCOMPARE(store.decoded(), QStringList({"backdrop-2.jpg", "consolation.jpg", "backdrop-3.jpg"}));
    }

    void stretchedBackdropsFillTheirBoxEdgeToEdge_data()
    {
        QTest::addColumn<int>("divisor");
        // Divisor 8 is left out because its backdrop is clipped, not stretched; it has a test of
        // its own.
        for (int divisor : {2, 3, 4, 5, 6, 7, 9})
            QTest::addRow(":%d", divisor) << divisor;
    }
    void stretchedBackdropsFillTheirBoxEdgeToEdge()
    {
        QFETCH(int, divisor);
        PictureStore store;
        sheet::SheetWindow window(designFor(divisor), store);
        const QImage shown = window.canvas()->grab().toImage();
        const QRect box = window.backdrop()->geometry();
        const QImage &source = store.image(window.backdrop()->pictureName());
        const QImage expected = source.scaled(box.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

        // The four corners of the box (no control covers them on any sheet) show the
        // corners of the whole picture squeezed into the box.
        for (const QPoint corner : {QPoint(0, 0), QPoint(box.width() - 1, 0), QPoint(0, box.height() - 1),
                                    QPoint(box.width() - 1, box.height() - 1)})
            QCOMPARE(shown.pixel(box.topLeft() + corner), expected.pixel(corner));
        // Just right of the box the sheet colour shows again.
        const QColor sheetColour = window.canvas()->palette().color(QPalette::Window);
        // QRect::right() is the last column inside the box: for a box at 0 and 497 wide it is 496,
        // so adding 1 gives the first column outside.
        QCOMPARE(shown.pixelColor(box.right() + 1, box.bottom()), sheetColour);
    }

    void theDivisorEightBackdropIsClippedNotScaled()
    {
        PictureStore store;
        sheet::SheetWindow window(designFor(8), store);
        const QImage shown = window.canvas()->grab().toImage();
        const QRect box = window.backdrop()->geometry();
        QCOMPARE(box.size(), QSize(497, 321));
        const QImage &source = store.image(window.backdrop()->pictureName());
        // Box and picture are read at the same coordinates, so any scaling or centring would show.
        // The point (496, 320) is the last pixel of the box.
        for (const QPoint p : {QPoint(0, 0), QPoint(3, 2), QPoint(496, 0), QPoint(0, 320), QPoint(496, 320)})
            QCOMPARE(shown.pixel(box.topLeft() + p), source.pixel(p)); // pixel for pixel
        QCOMPARE(shown.pixelColor(box.right() + 1, box.bottom()),
                 window.canvas()->palette().color(QPalette::Window)); // cut at the box
    }

    void fittingHandlesHighDensityScreens()
    {
        QImage source(40, 30, QImage::Format_RGB32);
        source.fill(Qt::blue);
        source.setPixel(0, 0, qRgb(255, 0, 0));
        const QImage stretched = pictures::fitPicture(source, catalogue::Fit::Stretch, QSize(80, 40), 2);
        QCOMPARE(stretched.size(), QSize(80, 40));
        // At a pixel ratio of 2 the 40 by 30 image covers 80 by 60 device pixels, so the 50 by 50
        // box is filled to its corner. Were the ratio ignored, the image would end at row 29 and
        // the pixel at (49, 49) would not be blue.
        const QImage clipped = pictures::fitPicture(source, catalogue::Fit::NaturalClipped, QSize(50, 50), 2);
        QCOMPARE(clipped.size(), QSize(50, 50));
        QCOMPARE(clipped.pixelColor(49, 49), QColor(Qt::blue)); // 40 image pixels reach 80 device pixels
    }
};

DIVISION_TABLE_TEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
