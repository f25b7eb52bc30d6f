/*
 * Maps Windows face names to installed font families. It searches a fixed table in order,
 * comparing names without regard to ASCII case.
 */
#include "platform/FontFaces.h"

#include <algorithm>

namespace plat {
namespace {

struct FaceMapping {
    std::string_view windowsFace;
    const char* installedFace;
};

constexpr FaceMapping kFaces[] = {
    {"Arial", "Liberation Sans"},        {"MS Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"}, {"MS Shell Dlg 2", "Liberation Sans"},
    {"System", "Liberation Sans"},       {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},          {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},  {"Courier", "Liberation Mono"},
};

bool SameFaceName(std::string_view a, std::string_view b) {
    // The four-iterator std::equal requires equal lengths. Only A to Z are folded, so every other
    // byte must match exactly.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

}  // namespace

std::string InstalledFaceName(std::string_view windowsFace) {
    if (windowsFace.empty()) {
        return kDefaultInstalledFace;
    }
    // The first matching entry wins.
    for (const FaceMapping& mapping : kFaces) {
        if (SameFaceName(windowsFace, mapping.windowsFace)) {
            return mapping.installedFace;
        }
    }
    // An unmapped name is returned unchanged, keeping its own case.
    return std::string(windowsFace);
}

}  // namespace plat
