/*
 * Builds the settings keys for an OCO preset family and converts a preset to and from its
 * semicolon text.
 */
#include "ui/OcoPresets.h"

#include <cstdlib>

#include "platform/StrFormat.h"

OcoPresetKeys OcoPresetKeysOf(int family) {
    // Families 2 to 4 get "OCO2" to "OCO4"; every other number shares the plain "OCO" stem.
    const std::string stem = (family >= 2 && family <= 4) ? "OCO" + std::to_string(family) : "OCO";
    return OcoPresetKeys{stem + "_PRESET_COUNT", stem + "_PRESET_DEFAULT", stem + "_PRESET_"};
}

std::string FormatOcoPreset(const OcoPreset& preset) {
    // For example, {"Scalp", 3, 10, 20, true} becomes "Scalp;3;10;20;1;".
    return preset.name + plat::StrFormat(";%d;%d;%d;%d;", preset.type, preset.limitCount, preset.stopCount,
                                         preset.goodTillCancel ? 1 : 0);
}

OcoPresetFields ParseOcoPreset(std::string_view text) {
    OcoPresetFields fields;
    std::size_t end = text.find(';');
    if (end == std::string_view::npos) {
        return fields;
    }
    fields.name = std::string(text.substr(0, end));
    for (std::optional<int>* field :
         {&fields.type, &fields.limitCount, &fields.stopCount, &fields.goodTillCancel}) {
        const std::size_t start = end + 1;
        end = text.find(';', start);
        // A field without a closing ";" stops parsing. For example, "Scalp;3;10" yields the name
        // and type 3 only.
        if (end == std::string_view::npos) {
            break;
        }
        *field = std::atoi(std::string(text.substr(start, end - start)).c_str());
    }
    return fields;
}
