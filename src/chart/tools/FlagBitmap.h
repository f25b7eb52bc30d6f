#pragma once

// The one reader of a flag's 24-bit picture: the bytes of an uncompressed
// 24-bit BMP file checked against everything its header claims before a
// pixel is read.

#include <optional>
#include <string_view>

#include "platform/GdiBitmap.h"

// The largest side a flag picture may have.
inline constexpr int kMaxFlagPictureSide = 8192;

// The picture, top row first; none unless the bytes begin with "BM" and
// hold a 24-bit uncompressed bitmap of one plane whose sides are 1 to
// kMaxFlagPictureSide and whose rows (padded to 4 bytes) all lie inside the
// bytes from the stated data offset on.
std::optional<plat::GdiBitmap> DecodeFlagBitmap(std::string_view bytes);
