#pragma once

#include <string>

#include "platform/gui/Dialog.h"

inline constexpr int IDD_STRATEGY_NAME = 1588;
inline constexpr int IDC_STRATEGY_NAME = 1664;
inline constexpr int IDC_STRATEGY_DEFAULT = 1815;
inline constexpr int IDC_STRATEGY_DESCRIPTION = 1957;
inline constexpr int IDC_STRATEGY_REMOVE = 1799;

// "Save New Strategy": asks the name a strategy is saved under, shows its
// description and offers "Default Strategy" and, for a saved one, "Remove".
// The caller fills the four fields and reads the name and the default flag
// back after IDOK. "Save" refuses an empty name and one the settings file
// cannot hold in a key, saying why, and stays open. "Remove" empties the
// slot's name and ends as "Cancel" does.
class Auto_Pilot_Strategies : public plat::Dialog {
public:
    explicit Auto_Pilot_Strategies(QWidget* owner = nullptr);

    std::string name;
    std::string description;
    int slot = -1;  // -1: a new strategy
    bool isDefault = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnNameChanged();
    void OnDefaultClicked();
    void OnRemove();
};
