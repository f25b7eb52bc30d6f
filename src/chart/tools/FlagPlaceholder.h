#pragma once

// The picture a flag shows when its picture file cannot be opened: a small
// chequered flag on a pole, drawn at its own size.

#include <memory>

#include "platform/GdiBitmap.h"

// The placeholder's size in pixels at 96 DPI, one pixel to a device unit.
inline constexpr int kFlagPlaceholderWidth = 32;
inline constexpr int kFlagPlaceholderHeight = 24;

// The placeholder, made on the first call and shared from then on.
std::shared_ptr<const plat::GdiBitmap> FlagPlaceholderPicture();
