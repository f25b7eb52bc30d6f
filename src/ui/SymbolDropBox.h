#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/ComboBoxControl.h"

class SymbolSource;

// The editable symbol box: dropping it fills it with the symbols that suit
// the connection (remembered symbols and a keyword lookup for stocks, a
// sub-group's symbols for the futures broker, the forex pairs otherwise), and
// picking an entry opens a chart at once. The owner hears of the drop-down and
// the pick after the box has handled them.
class SymbolDropBox : public plat::ComboBoxControl {
public:
    static constexpr std::string_view kSeparator = "--------------------";
    static constexpr std::string_view kLookupKeyword = "Lookup Keyword";
    // What an entry's item data says it is; ids of the futures broker's
    // symbols start at kFirstSymbolId.
    static constexpr std::uintptr_t kSeparatorEntry = 0;
    static constexpr std::uintptr_t kSymbolEntry = 1;
    static constexpr std::uintptr_t kLookupEntry = 4;
    static constexpr std::uintptr_t kFirstSymbolId = 5;
    static constexpr int kRememberedSlots = 10;  // "SYBOLDROP_0" to "SYBOLDROP_9"

    explicit SymbolDropBox(QWidget* parent = nullptr);

    // Null behaves as a forex connection. The source must outlive the box.
    void SetSource(SymbolSource* source) { m_source = source; }
    // The futures broker's group and sub-group whose symbols the list shows.
    void SetGroup(std::string_view group) { m_group = group; }
    void SetSubGroup(std::string_view subGroup) { m_subGroup = subGroup; }
    const std::string& Group() const { return m_group; }
    const std::string& SubGroup() const { return m_subGroup; }
    const std::vector<std::string>& RememberedSymbols() const { return m_remembered; }

    // Fills the list; the charts tab also calls it after setting the filters.
    void OnDropDown();
    // Acts on the picked entry by its kind.
    void OnSelChange();
    void OpenSymbolChart(std::string_view symbol);

    void showPopup() override;

protected:
    void OnUserPick() override;

private:
    void FillStocks();
    void FillFutures();
    void FillForex();

    SymbolSource* m_source = nullptr;
    std::vector<std::string> m_remembered;
    std::string m_group;
    std::string m_subGroup;
};
