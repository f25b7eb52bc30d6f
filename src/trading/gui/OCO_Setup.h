#pragma once

#include <optional>
#include <string>

#include "platform/gui/Dialog.h"
#include "ui/OcoPresets.h"

inline constexpr int IDD_OCO_SETUP = 1535;
inline constexpr int IDC_OCO_TYPE = 1661;
inline constexpr int IDC_OCO_STOP_COUNT = 1797;
inline constexpr int IDC_OCO_LIMIT_COUNT = 1798;
inline constexpr int IDC_OCO_NAME = 1664;
inline constexpr int IDC_OCO_DEFAULT = 1815;
inline constexpr int IDC_OCO_GTC = 1086;
inline constexpr int IDC_OCO_REMOVE = 1799;

// Collects one quick OCO preset of a family (OcoPresets.h): its order type,
// the stop and limit counts in minimum price moves, its name, whether it is
// the family's default and whether its orders are good till cancelled. The
// caller fills it, runs it and on IDOK stores the preset itself; the dialog
// only removes a preset, and then answers IDCANCEL so the caller stores
// nothing; when the settings file cannot be written it tells the user and
// stays open. A name that cannot be stored in a preset text is refused.
class OCO_Setup : public plat::Dialog {
public:
    explicit OCO_Setup(int family, QWidget* parent = nullptr);

    int Family() const { return m_family; }
    // The slot being edited; -1, the default, for a new preset.
    void SetPresetIndex(int index) { m_presetIndex = index; }
    // Starts as type 0 "Buy Market", counts 10 and 10, no name, good till cancelled.
    void SetPreset(const OcoPreset& preset) { m_preset = preset; }
    const OcoPreset& Preset() const { return m_preset; }
    void SetDefault(bool isDefault) { m_default = isDefault; }
    bool IsDefault() const { return m_default; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnTypeChanged();
    void OnStopCountChanged();
    void OnLimitCountChanged();
    void OnNameChanged();
    void OnDefaultClicked();
    void OnGoodTillCancelClicked();
    void OnRemove();
    // The count an edit shows, never below 0; a negative text becomes "0".
    int ReadCount(int id);

    const int m_family;
    int m_presetIndex = -1;
    OcoPreset m_preset{std::string(), 0, 10, 10, true};
    bool m_default = false;
};

// What the program's OcoPresetHost::RunOcoSetup does: runs the family's
// dialog for a slot (-1 a new preset) with the given fields over its own
// initial values, "Default" checked when the slot is the family's default;
// nullopt on Cancel and after Remove.
std::optional<OcoPresetHost::Result> RunOcoSetupDialog(int family, int index, const OcoPresetFields& fields,
                                                       QWidget* parent = nullptr);
