/*
 * A child-dialog bar where the user picks or types a symbol and opens its chart. The template
 * places a label, two combo boxes, the symbol box and a button. For futures connections the group
 * combo fills on drop-down, the sub-group combo fills from the chosen group, and a sub-group
 * choice sets the symbol box's filters. For other connections the combos are hidden and CloseUp
 * packs the rest to the left. Enter and the Open button run the callback set by SetOpenChart.
 */
#include "ui/OpenChartBar.h"

#include <QLineEdit>
#include <QResizeEvent>
#include <QValidator>

#include "ui/ComboControls.h"
#include "ui/SymbolDropBox.h"
#include "ui/SymbolSource.h"

namespace {

using plat::Control;
using plat::Style;

// Positions are in dialog units. The combo heights include their drop-down lists.
constexpr plat::DialogItem kOpenChartBarItems[] = {
    {IDC_BAR_LABEL, Control::Static, "Symbol", {4, 5, 24, 8}, Style::NoWrap},
    {IDC_BAR_GROUP, Control::ComboBox, "", {30, 3, 60, 120}, Style::VScroll},
    {IDC_BAR_SUBGROUP, Control::ComboBox, "", {93, 3, 90, 120}, Style::VScroll},
    {IDC_BAR_SYMBOL, plat::CustomControl(kSymbolDropBoxControl), "", {186, 3, 80, 120}},
    {IDC_BAR_OPEN, Control::PushButton, "Open", {270, 3, 50, 13}},
};
constexpr plat::DialogTemplate kOpenChartBarTemplate{
    IDD_OPEN_CHART_BAR, "", {329, 19}, {}, plat::DialogStyle::Child, kOpenChartBarItems};

// Symbols are typed in capitals.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    // Every edit is accepted and changed to upper case as it is typed.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace

OpenChartBar::OpenChartBar(SymbolSource* source) : Dialog(kOpenChartBarTemplate), m_source(source) {
    AddMessageMap<OpenChartBar>({
        {IDC_BAR_GROUP, CBN_DROPDOWN, &OpenChartBar::OnGroupDropDown},
        {IDC_BAR_SUBGROUP, CBN_DROPDOWN, &OpenChartBar::OnSubGroupDropDown},
        {IDC_BAR_SUBGROUP, CBN_SELCHANGE, &OpenChartBar::OnSubGroupSelChange},
        {IDC_BAR_OPEN, BN_CLICKED, &OpenChartBar::OnOpen},
    });
}

SymbolDropBox& OpenChartBar::SymbolBox() const {
    return Item<SymbolDropBox>(IDC_BAR_SYMBOL);
}

std::string OpenChartBar::SymbolText() const {
    return SymbolBox().currentText().toStdString();
}

void OpenChartBar::ClearSymbol() {
    SymbolBox().SetCurSel(-1);
    SymbolBox().setEditText(QString());
}

bool OpenChartBar::IsFutures() const {
    // A null source counts as not futures, so the bar behaves as it does for forex.
    return m_source && m_source->Traits().contracts;
}

bool OpenChartBar::OnInitDialog() {
    Dialog::OnInitDialog();
    SymbolDropBox& symbol = SymbolBox();
    // The source must be handed to the symbol box before it fills its list.
    symbol.SetSource(m_source);
    symbol.lineEdit()->setMaxLength(kSymbolLimit);
    symbol.lineEdit()->setValidator(new UpperCase(symbol.lineEdit()));
    // Non-futures bars hide both group combos and pack the bar at once.
    if (!IsFutures()) {
        ShowWindow(IDC_BAR_GROUP, SW_HIDE);
        ShowWindow(IDC_BAR_SUBGROUP, SW_HIDE);
        CloseUp();
    }
    return true;
}

void OpenChartBar::resizeEvent(QResizeEvent* event) {
    Dialog::resizeEvent(event);
    // Packs again after each resize, since the dialog layer may resize the bar. The item checks
    // skip resizes that arrive before the controls exist.
    if (!IsFutures() && GetDlgItem(IDC_BAR_LABEL) && GetDlgItem(IDC_BAR_SYMBOL)) {
        CloseUp();
    }
}

void OpenChartBar::CloseUp() {
    QWidget* label = GetDlgItem(IDC_BAR_LABEL);
    QWidget* symbol = GetDlgItem(IDC_BAR_SYMBOL);
    QWidget* open = GetDlgItem(IDC_BAR_OPEN);
    if (!label || !symbol || !open) {
        return;
    }
    // Each control starts kGap pixels after the previous one ends. For example, a label ending at
    // x+width = 60 puts the symbol box at 65.
    symbol->move(label->geometry().right() + 1 + kGap, symbol->y());
    open->move(symbol->geometry().right() + 1 + kGap, open->y());
    const int barWidth = open->geometry().right() + 1 + kEndGap;
    // The bar is narrowed to end kEndGap pixels after the Open button.
    if (width() != barWidth) {
        resize(barWidth, height());
    }
}

void OpenChartBar::focusInEvent(QFocusEvent* event) {
    Dialog::focusInEvent(event);
    // Focus given to the bar goes straight on to the symbol box.
    if (QWidget* symbol = GetDlgItem(IDC_BAR_SYMBOL)) {
        symbol->setFocus();
    }
}

void OpenChartBar::OnOK() {
    OnOpen();
}

// Left empty so Escape does not close the bar.
void OpenChartBar::OnCancel() {}

void OpenChartBar::OnOpen() {
    if (m_openChart) {
        m_openChart();
    }
}

void OpenChartBar::OnGroupDropDown() {
    plat::ComboBoxControl& groups = Combo(IDC_BAR_GROUP);
    // The sub-group and symbol lists depend on the group, so all three are emptied before the
    // groups are listed again.
    groups.ResetContent();
    Combo(IDC_BAR_SUBGROUP).ResetContent();
    SymbolBox().ResetContent();
    if (!m_source || !m_source->Traits().symbolGroups) {
        return;
    }
    int added = 0;
    // Enumeration ends at the first empty name.
    for (std::string group = m_source->GetFirstSymbolGroup(); !group.empty();
         group = m_source->GetNextSymbolGroup()) {
        groups.AddString(group);
        ++added;
    }
    if (added > 0) {
        // The blank entry is added only when at least one group was listed.
        groups.AddString("");  // so the group can be cleared
    }
}

void OpenChartBar::OnSubGroupDropDown() {
    const std::string group = GetDlgItemText(IDC_BAR_GROUP);
    plat::ComboBoxControl& subGroups = Combo(IDC_BAR_SUBGROUP);
    subGroups.ResetContent();
    SymbolBox().ResetContent();
    // Without a group, the list holds only the prompt text.
    if (group.empty()) {
        subGroups.AddString(kSelectPrevBox);
        return;
    }
    if (!m_source) {
        return;
    }
    for (std::string code = m_source->GetFirstSubGroup(group); !code.empty();
         code = m_source->GetNextSubGroup(group)) {
        // Each entry is "description -code". OnSubGroupSelChange takes the code back from after
        // the last dash.
        subGroups.AddString(m_source->GetSubGroupText(group, code) + " -" + code);
    }
}

void OpenChartBar::OnSubGroupSelChange() {
    UpdateData(true);
    const plat::ComboBoxControl& groups = Combo(IDC_BAR_GROUP);
    const plat::ComboBoxControl& subGroups = Combo(IDC_BAR_SUBGROUP);
    const std::string group = groups.GetLBText(groups.GetCurSel());
    const std::string subGroup = subGroups.GetLBText(subGroups.GetCurSel());
    // Picking the prompt entry changes nothing.
    if (QString::fromStdString(subGroup).compare(
            QString::fromUtf8(kSelectPrevBox.data(), kSelectPrevBox.size()), Qt::CaseInsensitive) == 0) {
        return;
    }
    const std::size_t dash = subGroup.rfind('-');
    // For example, "Crude Oil -CL" sets the sub-group filter to "CL". A group must also be chosen.
    if (!group.empty() && dash != std::string::npos) {
        SymbolBox().SetGroup(group);
        SymbolBox().SetSubGroup(subGroup.substr(dash + 1));
    }
}
