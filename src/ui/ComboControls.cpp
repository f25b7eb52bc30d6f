/*
 * Registers one factory per custom control name with the dialog layer. Each factory receives the
 * template item and the parent widget and returns the new control in a unique pointer, giving it
 * to the caller. Most factories ignore the item; only the extended list reads its style bits, so
 * one class serves templates with and without single selection or column titles.
 */
#include "ui/ComboControls.h"

#include <memory>
#include <string>

#include "platform/gui/CustomControls.h"
#include "ui/ExtendedListCtrl.h"
#include "ui/QuickButtons.h"
#include "ui/StrategyCombo.h"
#include "ui/SymbolDropBox.h"

void RegisterComboControls() {
    using plat::CustomControls;
    CustomControls::Register(
        std::string(kSymbolDropBoxControl),
        [](const plat::DialogItem&, QWidget& parent) { return std::make_unique<SymbolDropBox>(&parent); });
    CustomControls::Register(
        std::string(kStrategyComboControl),
        [](const plat::DialogItem&, QWidget& parent) { return std::make_unique<StrategyCombo>(&parent); });
    CustomControls::Register(std::string(kQuickButtonsControl), [](const plat::DialogItem&, QWidget& parent) {
        return std::make_unique<QuickButtons>(&parent);
    });
    CustomControls::Register(std::string(kQCalcBtnControl), [](const plat::DialogItem&, QWidget& parent) {
        return std::make_unique<QCalcBtn>(&parent);
    });
    // The list takes its template's styles: a grid without column titles
    // (the quick key figures) shows none.
    CustomControls::Register(std::string(kExtendedListControl),
                             [](const plat::DialogItem& item, QWidget& parent) {
                                 auto list = std::make_unique<CExtendedListCtrl>(&parent);
                                 // Without SingleSel, the list keeps the selection mode it was
                                 // constructed with.
                                 if (item.styles & plat::Style::SingleSel) {
                                     list->setSelectionMode(QAbstractItemView::SingleSelection);
                                 }
                                 // The header is set hidden or shown either way, so it follows the
                                 // template's NoHeader bit exactly rather than any earlier state.
                                 list->setHeaderHidden((item.styles & plat::Style::NoHeader) != 0);
                                 return list;
                             });
}
