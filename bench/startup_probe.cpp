// SPDX-License-Identifier: MIT
// The program as it starts, for the start-up benchmark: the real window set and
// menu, reporting the first paint of Form1.
//
//   startup_probe              leaves right after the first paint
//   startup_probe settled      leaves a second and a half after it, when the
//                              hidden sheets have been finished as well
//   startup_probe everything   then shows every sheet and reveals both verdict
//                              pictures on the main sheet before it leaves
#include "first_paint.h"

#include "app/navigation.h"
#include "app/window_set.h"
#include "sheet/picture_box.h"

#include <QLineEdit>
#include <QSet>

#include <cstring>

namespace {

// Bytes of the decoded pictures and of the fitted copies the boxes paint from.
long long pictureBytes(const app::WindowSet &windows)
{
    pictures::PictureStore &store = pictures::PictureStore::shared();
    long long bytes = 0;
    for (const QString &name : store.decoded())
        bytes += store.image(name).sizeInBytes();
    QSet<QPair<QString, QSize>> fitted;
    for (const auto &sheet : windows)
        for (const sheet::PictureBox *box : {sheet->backdrop(), sheet->successPicture(), sheet->consolationPicture()})
            if (box->isVisible())
                fitted.insert({box->pictureName(), box->size()});
    for (const auto &[name, size] : fitted)
        bytes += 4LL * size.width() * size.height();
    return bytes;
}

void showEverythingThenLeave(app::WindowSet &windows, app::Navigator &navigator)
{
    for (int divisor = 3; divisor <= 9; ++divisor)
        navigator.showSheet(divisor);
    navigator.showSheet(2);
    sheet::SheetWindow *main = windows.mainSheet();
    main->Button1Click(); // nothing typed: consolation
    for (int row = 1; row <= 8; ++row) {
        const auto &answer = main->design().rows[row - 1].answer;
        main->answerField(row)->setText(QString(QChar(answer[0])));
    }
    main->Button1Click(); // perfect: success
    // Let every window paint, then say how much picture memory is held, and leave.
    QTimer::singleShot(1500, [&windows] {
        std::printf("picture-bytes %lld\n", pictureBytes(windows));
        std::fflush(stdout);
        _exit(0);
    });
}

} // namespace

int main(int argc, char **argv)
{
    const char *mode = argc > 1 ? argv[1] : "";
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    app::WindowSet windows;
    app::Navigator navigator(windows);
    FirstPaintProbe probe(windows.mainSheet(), [&] {
        if (std::strcmp(mode, "everything") == 0)
            showEverythingThenLeave(windows, navigator);
        else if (std::strcmp(mode, "settled") == 0)
            QTimer::singleShot(1500, [] { _exit(0); });
        else
            _exit(0);
    });
    windows.start();
    return QApplication::exec();
}
