#pragma once

// The PNG writer for changed bitmaps: our own un-premultiplication, so the
// bytes saved never depend on which Qt conversion path the machine takes.

#include <QByteArray>
#include <QImage>
#include <QRgb>

namespace fmx {

// Straight ARGB of a premultiplied pixel, rounded as qUnpremultiply rounds.
// A channel above its alpha (a legal recolouring result) saturates at 255.
QRgb unpremultipliedPixel(QRgb premultiplied);

// PNG bytes of image (straight alpha, as PNG holds it); empty on failure.
QByteArray encodePng(const QImage& image);

}  // namespace fmx
