#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Setting.h"

// The named OCO presets of the account tab's quick buttons. A family (1 to
// 4; any other number counts as 1) keeps its presets in the settings store: an
// int count, an int default slot and one text per slot, empty for a free
// slot. A preset text is "name;type;limit count;stop count;good till cancelled;"
// with the order type 0 "Buy Market", 1 "Sell Market", 2 "Stop", 3 "Limit"
// and the counts in minimum price moves.

struct OcoPresetKeys {
    std::string count;        // "OCO_PRESET_COUNT", "OCO2_PRESET_COUNT" ...
    std::string defaultSlot;  // "OCO_PRESET_DEFAULT" ...
    std::string slotPrefix;   // "OCO_PRESET_" ... before the slot number
    std::string Slot(int slot) const { return slotPrefix + std::to_string(slot); }

    // The stored entries: no presets, no default slot, a free slot.
    foundation::Setting<std::int32_t> CountSetting() const { return {count, 0}; }
    foundation::Setting<std::int32_t> DefaultSetting() const { return {defaultSlot, -1}; }
    foundation::Setting<std::string> SlotSetting(int slot) const { return {Slot(slot), std::string()}; }
};
OcoPresetKeys OcoPresetKeysOf(int family);

// A preset as the OCO setup dialog shows it.
struct OcoPreset {
    std::string name;
    int type = 0;
    int limitCount = 0;
    int stopCount = 0;
    bool goodTillCancel = false;
};

// A preset text split: each field only when a ";" follows it, so a text
// without any ";" gives nothing, not even the name.
struct OcoPresetFields {
    std::string name;
    std::optional<int> type;
    std::optional<int> limitCount;
    std::optional<int> stopCount;
    std::optional<int> goodTillCancel;
};

std::string FormatOcoPreset(const OcoPreset& preset);
// Numbers are read as decimal integers the way atoi reads them.
OcoPresetFields ParseOcoPreset(std::string_view text);

// What the quick buttons ask of the OCO setup dialog and the active
// document. The program implements it; tests use a fake. GUI thread.
class OcoPresetHost {
public:
    // The dialog's answer on OK: the preset, the slot it belongs to and
    // whether it is the family's default.
    struct Result {
        OcoPreset preset;
        int index = -1;
        bool isDefault = false;
    };

    virtual ~OcoPresetHost() = default;

    // Runs the family's OCO setup dialog for a slot (-1: a new preset),
    // showing the fields given over its own initial values; nullopt on Cancel.
    virtual std::optional<Result> RunOcoSetup(int family, int index, const OcoPresetFields& fields) = 0;
    // Updates every view of the active document, when there is one.
    virtual void UpdateAllViews(long hint) = 0;
};
