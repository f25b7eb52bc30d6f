/*
 * Maps file-name extensions to image formats and turns an RgbImage into file bytes. EncodeImage
 * checks the picture once, then dispatches to the encoder for the format. WriteImageFile encodes
 * first and only then hands the bytes to the atomic write. A picture that fails its checks or its
 * encoding therefore never touches the file.
 */
#include "imagewriters/ImageWriters.h"

#include <cctype>
#include <stdexcept>

#include "imagewriters/ImageEncoders.h"
#include "platform/AtomicFile.h"

namespace capture {

namespace {

std::string LowerCase(std::string text) {
    for (char& c : text) {
        // tolower takes its argument as unsigned char; a negative char from a non-ASCII name would
        // otherwise be outside its domain.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

std::optional<ImageFormat> FormatOfFileName(const std::filesystem::path& path) {
    // Only the last path component is read, so a point in a folder name such as charts.png/chart
    // does not count; "ES-E-mini 5.5 Minute" gives the extension "5 Minute" and no format.
    const std::string name = path.filename().string();
    const std::size_t point = name.rfind('.');
    if (point == std::string::npos) {
        return std::nullopt;
    }
    const std::string extension = LowerCase(name.substr(point + 1));
    if (extension == "bmp") {
        return ImageFormat::Bmp;
    }
    if (extension == "png") {
        return ImageFormat::Png;
    }
    if (extension == "jpg" || extension == "jpeg") {
        return ImageFormat::Jpeg;
    }
    if (extension == "tif" || extension == "tiff") {
        return ImageFormat::Tiff;
    }
    if (extension == "tga") {
        return ImageFormat::Tga;
    }
    if (extension == "psd") {
        return ImageFormat::Psd;
    }
    return std::nullopt;
}

std::string EncodeImage(const RgbImage& image, ImageFormat format) {
    if (image.width <= 0 || image.height <= 0) {
        throw std::invalid_argument("the picture is empty");
    }
    // The product width * height * 3 is taken in size_t: a 4 x 4 picture needs 48 bytes, so 47 is
    // rejected.
    if (image.pixels.size() !=
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
        throw std::invalid_argument("the picture's pixels do not match its size");
    }
    switch (format) {
        case ImageFormat::Bmp:
            return EncodeBmp(image);
        case ImageFormat::Png:
            return EncodePng(image);
        case ImageFormat::Jpeg:
            return EncodeJpeg(image);
        case ImageFormat::Tiff:
            return EncodeTiff(image);
        case ImageFormat::Tga:
            return EncodeTga(image);
        case ImageFormat::Psd:
            return EncodePsd(image);
    }
    // Reached only for a value outside the enumerators.
    throw std::invalid_argument("unknown image format");
}

void WriteImageFile(const std::filesystem::path& path, const RgbImage& image, ImageFormat format) {
    // Pictures are the user's documents: readable by others as a new file is.
    plat::WriteFileAtomically(path, EncodeImage(image, format), 0644);
}

}  // namespace capture
