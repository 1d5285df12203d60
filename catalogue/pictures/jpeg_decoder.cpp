// SPDX-License-Identifier: MIT
#include "jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

namespace pictures {

namespace {

#ifndef JCS_ALPHA_EXTENSIONS
#error "libjpeg-turbo's extended colour spaces are needed to decode straight into a QImage"
#endif

// Rows land in the image as they are: these byte orders are QImage::Format_RGB32
// (0xffRRGGBB in native order), opaque alpha included.
constexpr J_COLOR_SPACE kRgb32ColourSpace =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

struct ErrorManager {
    jpeg_error_mgr base; // first, so libjpeg's pointer to it is a pointer to us
    std::jmp_buf escape;
};

[[noreturn]] void escapeOnError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->escape, 1);
}

// Level -1 is damaged data that libjpeg would patch over (a grey band, a fake
// end of file); a damaged picture is not shown. Other levels are traces.
void escapeOnWarning(j_common_ptr cinfo, int level)
{
    if (level < 0)
        escapeOnError(cinfo);
}

void discardMessage(j_common_ptr) {}

// A decompressor that reports through `errors`. Kept apart from the image so
// that nothing with a destructor lives in the frame that setjmp returns to.
class Decompressor {
public:
    explicit Decompressor(ErrorManager &errors)
    {
        cinfo.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = escapeOnError;
        errors.base.emit_message = escapeOnWarning;
        errors.base.output_message = discardMessage;
    }

    jpeg_decompress_struct cinfo{};
};

enum class Stage { HeaderOnly, WholeImage };

// The libjpeg part, C-style: returns false on any failure. `out` is written
// only through the pointer, so a longjmp leaves it in a defined state.
bool runDecoder(QByteArrayView jpeg, Stage stage, JpegHeader *header, QImage *out)
{
    ErrorManager errors;
    Decompressor decompressor(errors);
    jpeg_decompress_struct &cinfo = decompressor.cinfo;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(jpeg.data()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    *header = {int(cinfo.image_width), int(cinfo.image_height), cinfo.num_components,
               bool(cinfo.progressive_mode)};
    const qint64 pixels = qint64(cinfo.image_width) * qint64(cinfo.image_height);
    if (stage == Stage::HeaderOnly || pixels > kMaxDecodedPixels) {
        jpeg_destroy_decompress(&cinfo);
        return stage == Stage::HeaderOnly;
    }

    cinfo.out_color_space = kRgb32ColourSpace;
    jpeg_start_decompress(&cinfo);
    *out = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    if (out->isNull()) { // no memory for it
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Hand libjpeg several rows per call: it can then convert a whole block row
    // of the picture at once instead of one line at a time.
    constexpr JDIMENSION kRowsPerCall = 16;
    JSAMPROW rows[kRowsPerCall];
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION count = std::min(kRowsPerCall, cinfo.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = out->scanLine(int(first + i));
        jpeg_read_scanlines(&cinfo, rows, count);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

std::optional<JpegHeader> readJpegHeader(QByteArrayView jpeg)
{
    JpegHeader header{};
    QImage unused;
    if (jpeg.isEmpty() || !runDecoder(jpeg, Stage::HeaderOnly, &header, &unused))
        return std::nullopt;
    return header;
}

QImage decodeJpeg(QByteArrayView jpeg)
{
    JpegHeader header{};
    QImage image;
    if (jpeg.isEmpty() || !runDecoder(jpeg, Stage::WholeImage, &header, &image))
        return QImage();
    return image;
}

} // namespace pictures
