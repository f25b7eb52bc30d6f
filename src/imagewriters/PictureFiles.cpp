/*
 * Saves a QImage through the platform's save dialog as a file in one of the six writer formats.
 * SavePicture asks for the path first and converts the picture to packed RGB with ToRgbImage. It
 * then picks the format from the chosen extension and writes the file with WriteImageFile. An
 * unknown extension or a thrown error is reported in a message box under one caption.
 */
#include "imagewriters/PictureFiles.h"

#include <algorithm>
#include <exception>

#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "platform/Services.h"

namespace capture {

namespace {

constexpr const char* kErrorCaption = "Error Saving File";

// PNG is the default extension and the first filter; the dialog asks before overwriting an
// existing file.
plat::FileDialogOptions SaveOptions(const std::string& title, const std::string& defaultName) {
    plat::FileDialogOptions options;
    options.title = title;
    options.defaultName = defaultName;
    options.defaultExtension = "png";
    options.confirmOverwrite = true;
    options.filters = {
        {"Portable Network Graphic (*.png)", {"*.png"}},
        {"Joint Photographic Experts Group (*.jpg)", {"*.jpg"}},
        {"Windows Bitmap Image File (*.bmp)", {"*.bmp"}},
        {"Tagged Image File Format (*.tif;*.tiff)", {"*.tif", "*.tiff"}},
        {"Photoshop Document (*.psd)", {"*.psd"}},
        {"Truevision Targa Image (*.tga)", {"*.tga"}},
    };
    return options;
}

}  // namespace

std::optional<RgbImage> ToRgbImage(const QImage& picture) {
    if (picture.isNull()) {
        return std::nullopt;
    }
    // RGB888 holds three bytes per pixel in red, green, blue order, as RgbImage does.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull()) {
        return std::nullopt;
    }
    RgbImage image;
    image.width = rgb.width();
    image.height = rgb.height();
    const auto rowBytes = static_cast<std::size_t>(image.width) * 3;
    image.pixels.resize(rowBytes * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // QImage pads its rows; the writers take them packed.
        const uchar* row = rgb.constScanLine(y);
        std::copy(row, row + rowBytes, image.pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * y));
    }
    return image;
}

bool SavePicture(const QImage& picture, const std::string& title, const std::string& defaultName) {
    const std::optional<std::filesystem::path> path =
        plat::Services::GetFileChooser().Save(SaveOptions(title, defaultName));
    if (!path) {
        return false;
    }
    // The conversion comes after the dialog, so a null picture returns false without a message
    // once a path was chosen.
    const std::optional<RgbImage> image = ToRgbImage(picture);
    if (!image) {
        return false;
    }
    const std::optional<ImageFormat> format = FormatOfFileName(*path);
    if (!format) {
        plat::Services::GetPrompter().MessageBox("Unknown file type. Could not write file.", kErrorCaption,
                                                 MB_OK | MB_ICONERROR);
        return false;
    }
    try {
        WriteImageFile(*path, *image, *format);
    } catch (const std::exception& error) {
        plat::Services::GetPrompter().MessageBox(
            "Could not write the file " + path->string() + ".\n\n" + error.what(), kErrorCaption,
            MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

}  // namespace capture
