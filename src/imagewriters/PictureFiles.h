#pragma once

#include <QImage>
#include <optional>
#include <string>

#include "imagewriters/ImageWriters.h"

// Pictures of windows saved as image files in the six formats of the image
// writers, by every window that offers "save as picture". GUI thread only.
namespace capture {

// The picture as the writers take it; nullopt for a null picture.
std::optional<RgbImage> ToRgbImage(const QImage& picture);

// Asks for a file name in the save dialog with the title and default name and
// writes the picture in the format of the name's extension. An extension of
// no known format and a failed write are reported in a message box. False
// when nothing was written (the dialog cancelled included).
bool SavePicture(const QImage& picture, const std::string& title, const std::string& defaultName);

}  // namespace capture
