/*
 * Builds the account window's column of table buttons from the trading back-end. At init it
 * collects the titles of the tables worth listing into m_titles, keyed and so ordered by table
 * index. It then shows one button per title, up to six, wraps multi-word titles and checks the
 * local orders' button. A click maps the button's position back to the matching m_titles entry, so
 * buttons and map must keep the same order.
 */
#include "apwindows/AccountDlgBtn.h"

#include <QAbstractButton>
#include <algorithm>
#include <iterator>
#include <memory>

#include "platform/gui/WindowText.h"
#include "trading/TradingApi.h"
#include "workspace/Session.h"

namespace {

using plat::Control;
using plat::Style;

// Six buttons stacked 17 dialog units apart, all the same size; only the first starts a group, so
// the six act as one radio set.
constexpr plat::DialogItem kButtonItems[] = {
    {IDC_ACCT_TABLE_FIRST + 0,
     Control::AutoRadioButton,
     "Table 1",
     {1, 2, 50, 14},
     Style::PushLike | Style::Group},
    {IDC_ACCT_TABLE_FIRST + 1, Control::AutoRadioButton, "Table 2", {1, 19, 50, 14}, Style::PushLike},
    {IDC_ACCT_TABLE_FIRST + 2, Control::AutoRadioButton, "Table 3", {1, 36, 50, 14}, Style::PushLike},
    {IDC_ACCT_TABLE_FIRST + 3, Control::AutoRadioButton, "Table 4", {1, 53, 50, 14}, Style::PushLike},
    {IDC_ACCT_TABLE_FIRST + 4, Control::AutoRadioButton, "Table 5", {1, 70, 50, 14}, Style::PushLike},
    {IDC_ACCT_TABLE_FIRST + 5, Control::AutoRadioButton, "Table 6", {1, 87, 50, 14}, Style::PushLike},
};
constexpr plat::DialogTemplate kButtonTemplate{
    IDD_ACCOUNT_BUTTONS, "", {52, 131}, {}, plat::DialogStyle::Child | plat::DialogStyle::Visible,
    kButtonItems};

}  // namespace

AccountDlgBtn::AccountDlgBtn(Session& session, QWidget* parent)
    : Dialog(kButtonTemplate, parent), m_session(session) {
    AddMessageMap<AccountDlgBtn>({
        {IDC_ACCT_TABLE_FIRST, IDC_ACCT_TABLE_FIRST + kAccountTableButtons - 1, BN_CLICKED,
         &AccountDlgBtn::OnTableButton},
    });
}

bool AccountDlgBtn::OnInitDialog() {
    Dialog::OnInitDialog();
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    bool localOrdersListed = false;
    if (api) {
        const int count = api->GetAcctTableCount();
        // Tables 3 and 7 and the back-end's key info, overview and quick key info tables get no
        // button; an index repeated in this list is harmless.
        const int skipped[] = {3, 7, api->GetKeyInfoTableIndex(), api->GetOverviewTableIndex(),
                               api->GetQuickKeyInfoTableIndex()};
        const int localOrders = api->GetLocalOrdersTableIndex();
        for (int i = 0; i < count; ++i) {
            if (std::find(std::begin(skipped), std::end(skipped), i) != std::end(skipped)) {
                continue;
            }
            m_titles[i] = api->GetAcctTableName(i);
            if (i == localOrders) {
                m_defaultTable = i;
                localOrdersListed = true;
            }
        }
    }
    // All six start hidden, and the loop below shows only as many as there are titles.
    for (int k = 0; k < kAccountTableButtons; ++k) {
        ShowWindow(IDC_ACCT_TABLE_FIRST + k, SW_HIDE);
    }
    int k = 0;
    for (const auto& [table, title] : m_titles) {
        // Titles past the sixth get no button.
        if (k == kAccountTableButtons) {
            break;
        }
        const int id = IDC_ACCT_TABLE_FIRST + k;
        ShowWindow(id, SW_SHOW);
        std::string text = title;
        if (text.find(' ') != std::string::npos) {
            // A title of several words goes on several lines; its button grows
            // and the buttons below it move down.
            std::replace(text.begin(), text.end(), ' ', '\n');
            QWidget* button = GetDlgItem(id);
            const int h = button->height();
            // The new height is one and a half times the old less 4, e.g. 14 becomes 14 + 7 - 4 =
            // 17.
            button->resize(button->width(), h + h / 2 - 4);
            int bottom = button->geometry().bottom() + 1;
            // Each later button is set 4 pixels below the one above and given the original height
            // h, so a later multi-word title grows from h again.
            for (int next = k + 1; next < kAccountTableButtons; ++next) {
                QWidget* below = GetDlgItem(IDC_ACCT_TABLE_FIRST + next);
                below->setGeometry(below->x(), bottom + 4, below->width(), h);
                bottom = below->geometry().bottom() + 1;
            }
        }
        // A back-end's table title is shown as it is on the button.
        SetDlgItemText(id, plat::EscapeMnemonics(text));
        // Without the local orders among the tables no button is checked.
        CheckDlgButton(id, localOrdersListed && table == m_defaultTable ? BST_CHECKED : BST_UNCHECKED);
        ++k;
    }
    return true;
}

void AccountDlgBtn::OnTableButton(plat::Notification& notification) {
    // k is the button's position, which matches its title's position in m_titles because the
    // buttons were labelled in map order.
    const int k = notification.id - IDC_ACCT_TABLE_FIRST;
    CheckRadioButton(IDC_ACCT_TABLE_FIRST, IDC_ACCT_TABLE_FIRST + kAccountTableButtons - 1,
                     IDC_ACCT_TABLE_FIRST + k);
    // The check moves even when k has no title, and then no table is selected.
    if (k >= static_cast<int>(m_titles.size())) {
        return;
    }
    const auto entry = std::next(m_titles.begin(), k);
    if (const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface()) {
        // The map key is the back-end's table index, not the button position.
        api->SelectAcctTable(entry->first);
    }
}
