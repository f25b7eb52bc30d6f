/*
 * Fills the editable symbol list each time it drops, with contents chosen by the source's market
 * traits, and turns a picked entry into chart openings. OnSelChange reads each entry's item data
 * back as its kind: the lookup entry, a separator, a plain symbol opened by its text, or a broker
 * symbol id resolved through the source.
 */
#include "ui/SymbolDropBox.h"

#include <QLineEdit>
#include <array>

#include "foundation/Setting.h"
#include "platform/StrFormat.h"
#include "ui/SymbolSource.h"

namespace {

constexpr std::array<std::string_view, 22> kForexPairs = {
    "AUD/CAD", "AUD/JPY", "AUD/NZD", "AUD/USD", "CAD/JPY", "CHF/JPY", "EUR/AUD", "EUR/CAD",
    "EUR/CHF", "EUR/GBP", "EUR/JPY", "EUR/NZD", "EUR/USD", "GBP/AUD", "GBP/CHF", "GBP/JPY",
    "GBP/USD", "NZD/JPY", "NZD/USD", "USD/CAD", "USD/CHF", "USD/JPY"};

}  // namespace

SymbolDropBox::SymbolDropBox(QWidget* parent) : ComboBoxControl(false, true, parent) {}

void SymbolDropBox::OnUserPick() {
    OnSelChange();
}

// Filling first means the popup shows the current traits and remembered symbols.
void SymbolDropBox::showPopup() {
    OnDropDown();
    ComboBoxControl::showPopup();
}

void SymbolDropBox::OnDropDown() {
    // Keyword lookup wins when a source reports both traits.
    const foundation::MarketTraits traits = m_source ? m_source->Traits() : foundation::MarketTraits{};
    if (traits.keywordLookup) {
        FillStocks();
    } else if (traits.symbolGroups) {
        FillFutures();
    } else {
        FillForex();
    }
}

void SymbolDropBox::FillStocks() {
    ResetContent();
    // The list is rebuilt from the settings on each drop. Empty settings are skipped, so gaps
    // among the slots leave no blank rows.
    m_remembered.clear();
    InsertString(0, kLookupKeyword);
    SetItemData(0, kLookupEntry);
    InsertString(1, kSeparator);
    SetItemData(1, kSeparatorEntry);
    for (int slot = 0; slot < kRememberedSlots; ++slot) {
        const std::string symbol =
            foundation::Setting<std::string>(plat::StrFormat("SYBOLDROP_%d", slot), std::string()).Read();
        if (!symbol.empty()) {
            m_remembered.push_back(symbol);
        }
    }
    for (const std::string& symbol : m_remembered) {
        SetItemData(AddString(symbol), kSymbolEntry);
    }
}

void SymbolDropBox::FillFutures() {
    ResetContent();
    // Without both a group and a sub-group, the list stays empty.
    if (m_group.empty() || m_subGroup.empty()) {
        return;
    }
    for (const auto& [id, text] : m_source->GetSymbolGroups(m_group, m_subGroup)) {
        // Broker ids start at kFirstSymbolId, so they can't be read as kinds 0, 1 or 4.
        SetItemData(AddString(text), static_cast<std::uintptr_t>(id));
    }
}

void SymbolDropBox::FillForex() {
    ResetContent();
    m_remembered.clear();
    for (std::string_view pair : kForexPairs) {
        SetItemData(AddString(pair), kSymbolEntry);
    }
}

void SymbolDropBox::OnSelChange() {
    const int index = GetCurSel();
    if (index < 0) {
        return;
    }
    const std::uintptr_t kind = GetItemData(index);
    if (kind == kSymbolEntry) {
        OpenSymbolChart(GetLBText(index));
    } else if (kind == kLookupEntry) {
        // The selection is cleared so the lookup entry is not left picked. The lookup may open
        // several charts, or none.
        SetCurSel(-1);
        if (m_source) {
            for (const std::string& symbol : m_source->LookupKeyword()) {
                OpenSymbolChart(symbol);
            }
        }
    } else if (kind >= kFirstSymbolId) {
        const std::string symbol = m_source ? m_source->GetSymbolById(static_cast<int>(kind)) : std::string();
        if (!symbol.empty()) {
            OpenSymbolChart(symbol);
        }
    } else {
        // The separator, and any other kind below kFirstSymbolId, only clear the selection.
        SetCurSel(-1);
    }
}

void SymbolDropBox::OpenSymbolChart(std::string_view symbol) {
    if (m_source) {
        m_source->OpenChart(symbol);
    }
}
