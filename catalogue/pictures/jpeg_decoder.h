// SPDX-License-Identifier: MIT
// Turns the program's built-in JPEG pictures into images, with libjpeg.
//
// Decoding never ends the program and never prints: whatever libjpeg finds
// wrong with the bytes (an error, or damage it would only warn about, such as a
// file cut short) makes the decode fail, and the caller gets a null image
// rather than a half-drawn picture.
#pragma once

#include <QByteArrayView>
#include <QImage>

#include <optional>

namespace pictures {

struct JpegHeader {
    int width;
    int height;
    int components;
    bool progressive;
};

// Pictures larger than this are refused before any pixel memory is taken.
inline constexpr qint64 kMaxDecodedPixels = 32 * 1024 * 1024;

// Reads the frame header only; nothing if the bytes do not start a JPEG.
std::optional<JpegHeader> readJpegHeader(QByteArrayView jpeg);

// The full picture as an opaque 32-bit image (QImage::Format_RGB32), or a null
// image if the bytes are not a whole, sound JPEG of a sensible size.
QImage decodeJpeg(QByteArrayView jpeg);

} // namespace pictures
