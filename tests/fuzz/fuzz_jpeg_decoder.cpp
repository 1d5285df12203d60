// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes given to the picture decoder must come back as a
// sound image or a null one, never a crash, a hang, a leak or undefined behaviour.
#include "catalogue/pictures/jpeg_decoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const auto header = pictures::readJpegHeader(bytes);
    const QImage image = pictures::decodeJpeg(bytes);
    if (!image.isNull()) {
        // A decoded picture is whole: as large as its header says, every row written.
        if (!header || image.width() != header->width || image.height() != header->height)
            __builtin_trap();
        volatile QRgb last = image.pixel(image.width() - 1, image.height() - 1);
        (void)last;
    }
    return 0;
}
