// Reads any bytes as the edition's settings file, the way every reader sees
// it: each value type under keys the program uses, texts, and every
// indicator's stored defaults. Defaults that a new indicator accepts must
// compute over a series of bars and give a workspace block that reads back
// and writes again unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "IndicatorSeries.h"
#include "foundation/SettingsStore.h"

namespace {

// Keys of each kind the program stores; the file's keys are mapped, so the
// seeds carry these.
constexpr const char* kKeys[] = {
    "VAL_INDICATOR_PERIOD_ADMA",
    "VAL_INDICATOR_THRESH_AD",
    "VAL_INDICATOR_SHOW_THRESH_AD",
    "VAL_INDICATOR_LOGPEN_THRESH_AD",
    "OCO_PRESET_COUNT",
    "OCO_PRESET_0",
    "VAL_DRAWNORDER_FONT",
    "VAL_DRAWNORDER_PHANTOM_COLOR",
    "VAL_DYNAMIC_INDICATOR_UPDATES",
};

constexpr SettingType kTypes[] = {
    SettingType::Doubles,
    SettingType::DoubleArrays,
    SettingType::Floats,
    SettingType::FloatArrays,
    SettingType::Ints,
    SettingType::IntArrays,
    SettingType::Shorts,
    SettingType::ShortArrays,
    SettingType::Bytes,
    SettingType::ByteArrays,
    SettingType::Bools,
    SettingType::LittleBools,
    SettingType::LittleBoolArrays,
    SettingType::LogPens,
    SettingType::LogPenArrays,
    SettingType::LogFonts,
    SettingType::ColorRefs,
    SettingType::ColorRefArrays,
    SettingType::Tools,
};

// The width of one value of the type, as the program's readers pass it.
std::size_t WidthOf(SettingType type) {
    switch (type) {
        case SettingType::Doubles:
        case SettingType::DoubleArrays:
            return sizeof(double);
        case SettingType::Shorts:
        case SettingType::ShortArrays:
            return sizeof(SHORT);
        case SettingType::Bytes:
        case SettingType::ByteArrays:
        case SettingType::LittleBools:
        case SettingType::LittleBoolArrays:
            return sizeof(BYTE);
        case SettingType::LogPens:
        case SettingType::LogPenArrays:
            return sizeof(LOGPEN);
        case SettingType::LogFonts:
            return sizeof(LOGFONT);
        case SettingType::Tools:
            return sizeof(ToolStyle);
        default:
            return sizeof(std::int32_t);
    }
}

void ReadEveryKind() {
    constexpr int kArrayCount = 4;
    for (const char* key : kKeys) {
        for (const SettingType type : kTypes) {
            alignas(16) unsigned char value[4 * sizeof(ToolStyle)] = {};
            ReadSetting(key, value, WidthOf(type), type, kArrayCount);
        }
        std::string text;
        ReadStringSetting(key, text);
        LOGPEN pen{};
        ReadPenSetting(&pen, key);
        LOGFONT font{};
        ReadFontSetting(&font, key);
        COLORREF color = 0;
        ReadColorSetting(&color, key);
        bool flag = false;
        ReadBoolSetting(&flag, key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::IndicatorSeries shown;
    plat::ArchiveWriter file;
    file.WriteBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    file.WriteToFile(GetSettingsFilePath());

    ReadEveryKind();
    // Every class loads its stored defaults; one, chosen by the file's size
    // so that a run stays quick, computes and writes its block.
    constexpr int kClassCount = fuzzing::kHighestCode + 2;
    const int computed = static_cast<int>(size % kClassCount);
    for (int place = 0; place < kClassCount; ++place) {
        const int code = place > fuzzing::kHighestCode ? fuzzing::kMovingAverageMaximum : place;
        if (indicators::CreateIndicator(code, fuzzing::kPane, fuzzing::kSlot, 5) && place == computed) {
            shown.Compute(code);
            fuzzing::ExpectBlockRoundTrip(shown.series, code);
        }
    }
    return 0;
}
