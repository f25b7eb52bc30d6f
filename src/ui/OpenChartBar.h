#pragma once

#include <functional>
#include <string>

#include "platform/gui/Dialog.h"

class QFocusEvent;
class QResizeEvent;
class SymbolDropBox;
class SymbolSource;

inline constexpr int IDD_OPEN_CHART_BAR = 1128;
inline constexpr int IDC_BAR_OPEN = 1002;
inline constexpr int IDC_BAR_SYMBOL = 1003;
inline constexpr int IDC_BAR_SUBGROUP = 1135;
inline constexpr int IDC_BAR_GROUP = 1661;
inline constexpr int IDC_BAR_LABEL = 1703;

// The main window's thin bar where the user types or picks a symbol and opens
// its chart. The group and sub-group lists are the futures broker's (its
// symbols come in groups, such as exchanges, and sub-groups); for other
// markets they are hidden and the bar closes up behind the symbol box. The
// chosen group and sub-group are kept by the symbol box as its filters.
// Register the combo controls (RegisterComboControls) before creating it.
class OpenChartBar : public plat::Dialog {
public:
    static constexpr std::string_view kSelectPrevBox = "Select Prev Box First";
    static constexpr int kSymbolLimit = 14;
    static constexpr int kGap = 5;      // pixels between closed-up controls
    static constexpr int kEndGap = 10;  // ... and after the last

    // The source must outlive the bar; null behaves as a forex connection.
    explicit OpenChartBar(SymbolSource* source);

    // What Enter and "Open" run: the main window's opening of a chart for the
    // symbol box's text, which then empties the box. Unset, they do nothing.
    void SetOpenChart(std::function<void()> openChart) { m_openChart = std::move(openChart); }

    SymbolDropBox& SymbolBox() const;
    // The symbol box's text, and emptying it, for the opening operation.
    std::string SymbolText() const;
    void ClearSymbol();

    void OnGroupDropDown();
    void OnSubGroupDropDown();
    void OnSubGroupSelChange();

protected:
    bool OnInitDialog() override;
    // Enter in the bar: open the typed symbol's chart.
    void OnOK() override;
    // Escape leaves the bar as it is.
    void OnCancel() override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool IsFutures() const;
    void CloseUp();
    void OnOpen();

    SymbolSource* m_source;
    std::function<void()> m_openChart;
};
