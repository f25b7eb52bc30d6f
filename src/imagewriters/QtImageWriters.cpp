// PNG, JPEG and BMP through Qt's image writers, into memory.
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <stdexcept>
#include <string>

#include "imagewriters/ImageEncoders.h"

namespace capture {

namespace {

// 72 dpi in dots per metre.
constexpr int kDotsPerMetre = 2835;

// Copies the packed rows into a QImage, sets its resolution and has Qt's writer for the format
// encode into a memory buffer; a quality of -1 leaves the writer's own default.
std::string EncodeWithQt(const RgbImage& image, const char* format, int quality) {
    QImage picture(image.width, image.height, QImage::Format_RGB888);
    // A QImage that cannot allocate its pixels is null.
    if (picture.isNull()) {
        throw std::runtime_error("the picture is too large to encode");
    }
    const auto rowBytes = static_cast<std::size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(
            image.pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)),
            rowBytes, picture.scanLine(y));
    }
    // 72 / 0.0254 = 2834.6 dots per metre, rounded to 2835; PNG and BMP both store their
    // resolution per metre.
    picture.setDotsPerMeterX(kDotsPerMetre);
    picture.setDotsPerMeterY(kDotsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // The writer's error string goes into the exception, which SavePicture shows in its message
    // box.
    if (!writer.write(picture)) {
        throw std::runtime_error(std::string("the ") + format +
                                 " encoder failed: " + writer.errorString().toStdString());
    }
    return bytes.toStdString();
}

}  // namespace

std::string EncodePng(const RgbImage& image) {
    return EncodeWithQt(image, "PNG", -1);
}

std::string EncodeJpeg(const RgbImage& image) {
    // JPEG holds at most 65,500 pixels a side.
    if (image.width > 65500 || image.height > 65500) {
        throw std::invalid_argument("the picture is too large for a JPEG file");
    }
    return EncodeWithQt(image, "JPEG", kJpegQuality);
}

std::string EncodeBmp(const RgbImage& image) {
    return EncodeWithQt(image, "BMP", -1);
}

}  // namespace capture
