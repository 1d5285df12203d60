// SPDX-License-Identifier: MIT
// Decoding and repainting the pictures, each side by side with its reference:
//   decode/NAME    the program's decoder against QImage::loadFromData on the same bytes
//   repaint/NAME   a picture box with its kept pixmap against a widget drawing a plain
//                  pixmap of the box's size (the floor: no scaling, no decoding)
// scripts/bench-report.py collects the ratios.
#include "all_pictures.h"

#include "catalogue/pictures/jpeg_decoder.h"
#include "sheet/picture_box.h"
#include "sheet/sheet_window.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// Runs `ours` and `reference` alternately (each first in every other iteration),
// timing each on its own, so that both see the same machine at the same moments.
// Reports both times, their ratio and, given `pixels`, megapixels per second.
template <typename Ours, typename Reference>
void sideBySide(benchmark::State &state, Ours ours, Reference reference, qint64 pixels = 0)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, referenceTime{};
    bool oursFirst = true;
    for (auto _ : state) {
        for (int half = 0; half < 2; ++half) {
            const auto start = Clock::now();
            (oursFirst == (half == 0)) ? ours() : reference();
            (oursFirst == (half == 0) ? oursTime : referenceTime) += Clock::now() - start;
        }
        oursFirst = !oursFirst;
    }
    const double iterations = double(state.iterations());
    const double oursSeconds = std::chrono::duration<double>(oursTime).count() / iterations;
    const double referenceSeconds = std::chrono::duration<double>(referenceTime).count() / iterations;
    state.counters["ours_us"] = oursSeconds * 1e6;
    state.counters["reference_us"] = referenceSeconds * 1e6;
    state.counters["ratio"] = oursSeconds / referenceSeconds;
    if (pixels) {
        state.counters["ours_Mpx_per_s"] = double(pixels) / oursSeconds / 1e6;
        state.counters["reference_Mpx_per_s"] = double(pixels) / referenceSeconds / 1e6;
    }
}

void decode(benchmark::State &state, const QByteArray &jpeg)
{
    const auto header = pictures::readJpegHeader(jpeg);
    const qint64 pixels = header ? qint64(header->width) * header->height : 0;
    sideBySide(
        state,
        [&] {
            QImage image = pictures::decodeJpeg(jpeg);
            benchmark::DoNotOptimize(image.constBits());
        },
        [&] {
            QImage image;
            image.loadFromData(jpeg, "JPEG");
            benchmark::DoNotOptimize(image.constBits());
        },
        pixels);
}

// The floor: a widget that does nothing but draw a plain, ready pixmap.
class PlainPixmapWidget : public QWidget {
public:
    PlainPixmapWidget(const QWidget &box, QWidget *parent)
        : QWidget(parent)
    {
        const QSize size = box.size();
        QImage plain(size, QImage::Format_RGB32);
        plain.fill(Qt::darkCyan);
        pixmap_ = QPixmap::fromImage(plain);
        setGeometry(box.geometry());
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawPixmap(0, 0, pixmap_); }

private:
    QPixmap pixmap_;
};

void repaint(benchmark::State &state, QWidget *box, QWidget *floor)
{
    QImage target(box->size(), QImage::Format_ARGB32_Premultiplied);
    box->render(&target); // the first paint decodes and fits; not measured
    floor->render(&target);
    auto paint = [&target](QWidget *widget) {
        return [&target, widget] {
            widget->render(&target, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            benchmark::DoNotOptimize(target.constBits());
        };
    };
    sideBySide(state, paint(box), paint(floor));
}

// Every picture box of the program: the eight backdrops and the main sheet's verdict boxes.
struct Boxes {
    Boxes()
    {
        for (const catalogue::SheetSpec &design : catalogue::SheetCatalogue) {
            sheets.push_back(std::make_unique<sheet::SheetWindow>(design, store));
            byPicture[sheets.back()->backdrop()->pictureName()] = sheets.back()->backdrop();
        }
        sheet::SheetWindow &main = *sheets.front();
        main.successPicture()->show();
        main.consolationPicture()->show();
        byPicture[pictures::kSuccessPicture] = main.successPicture();
        byPicture[pictures::kConsolationPicture] = main.consolationPicture();
    }
    pictures::PictureStore store;
    std::vector<std::unique_ptr<sheet::SheetWindow>> sheets;
    QHash<QString, QWidget *> byPicture;
};

Boxes &boxes()
{
    static Boxes all;
    return all;
}

// A floor widget per picture box: a sibling of the box, at the same place on the
// same canvas, so both are reached through the same parents.
QWidget *floorFor(const QString &name)
{
    static std::map<QString, QWidget *> floors;
    QWidget *&floor = floors[name];
    if (!floor) {
        QWidget *box = boxes().byPicture.value(name);
        floor = new PlainPixmapWidget(*box, box->parentWidget());
        floor->lower();
    }
    return floor;
}

} // namespace

// Called from main() once the application (and with it the built-in pictures) is up.
void registerBenchmarks()
{
    for (const QString &name : allPictureNames()) {
        const std::string label = name.chopped(4).toStdString();
        benchmark::RegisterBenchmark(("decode/" + label).c_str(), decode, pictureBytes(name));
        benchmark::RegisterBenchmark(("repaint/" + label).c_str(), [name](benchmark::State &state) {
            repaint(state, boxes().byPicture.value(name), floorFor(name));
        });
    }
}
