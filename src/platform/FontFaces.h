#pragma once

#include <string>
#include <string_view>

namespace plat {

// The installed family that stands for a Windows face name: the faces with
// the same metrics (or, where none is installed, the closest in shape); an
// empty name gives the default face, any other name stands for itself.
// Compared without regard to case.
std::string InstalledFaceName(std::string_view windowsFace);

// The default face, and the face asked for when a family is missing.
inline constexpr const char* kDefaultInstalledFace = "Liberation Sans";
inline constexpr const char* kFallbackInstalledFace = "DejaVu Sans";

}  // namespace plat
