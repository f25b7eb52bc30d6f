/*
 * Runs a symbol search in a modal dialog. Search posts a lookup request through the session's
 * trading interface and shows a busy bar; replies arrive later as messages, which OnLookupReply
 * gathers until the service says it is done. While the dialog is open, its window is recorded in
 * the active document's LookupWindow, which ForwardLookupReply uses to route replies, and
 * ForgetWindow clears that record on OK, Cancel and destruction. OK narrows m_names to the
 * selected rows, which RunSymbolLookup returns as symbols.
 */
#include "dialogs/LookupKeyword.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "dialogs/LookupReply.h"
#include "dialogs/QtText.h"
#include "foundation/RegisteredMessages.h"
#include "marketdata/QmdRecords.h"
#include "platform/MessageBus.h"
#include "platform/Services.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using plat::Control;
using plat::Style;

constexpr plat::DialogItem kLookupKeywordItems[] = {
    {-1, Control::GroupBox, "Step 1: What do you want to search for?", {7, 7, 354, 29}},
    {IDC_LOOKUP_TEXT, Control::Edit, "", {14, 18, 287, 14}, Style::Group},
    {IDC_LOOKUP_SEARCH, Control::PushButton, "Search", {304, 18, 50, 14}, Style::Group},
    {-1, Control::GroupBox, "Step 2: Select a symbol from the results below", {7, 36, 354, 157}},
    {IDC_LOOKUP_RESULTS, Control::ListView, "", {14, 47, 340, 141}, Style::Group},
    {IDC_LOOKUP_BUSY, Control::Progress, "", {145, 110, 84, 12}, Style::Hidden},
    {IDC_LOOKUP_OK, Control::PushButton, "OK", {257, 198, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {311, 198, 50, 14}},
};
constexpr plat::DialogTemplate kLookupKeywordTemplate{IDD_LOOKUP_KEYWORD, "Symbol Lookup", {368, 219}, {}, 0,
                                                      kLookupKeywordItems};

// Only the refusal message shows this number; whether a text fits is decided by MakeLookupRequest
// returning no request.
constexpr std::size_t kLongestSearch = 13;  // what the request's text field holds

}  // namespace

DLG_Lookup_Keyword::DLG_Lookup_Keyword(const Session& session, QWidget* parent)
    : Dialog(kLookupKeywordTemplate, parent), m_session(session) {
    AddMessageMap<DLG_Lookup_Keyword>({
        {IDC_LOOKUP_SEARCH, BN_CLICKED, &DLG_Lookup_Keyword::OnSearch},
        {IDC_LOOKUP_OK, BN_CLICKED, &DLG_Lookup_Keyword::OnChoose},
        {IDC_LOOKUP_RESULTS, NM_DBLCLK, &DLG_Lookup_Keyword::OnDoubleClick},
        {RWM_QMD_RESPOND_SYMBOLLOOKUP, &DLG_Lookup_Keyword::OnLookupReply},
    });
}

DLG_Lookup_Keyword::~DLG_Lookup_Keyword() {
    // Without this, a document could keep the window of a destroyed dialog, and ForwardLookupReply
    // would post to it.
    ForgetWindow();
}

bool DLG_Lookup_Keyword::OnInitDialog() {
    Dialog::OnInitDialog();
    auto& list = Item<QTreeWidget>(IDC_LOOKUP_RESULTS);
    list.setColumnCount(3);
    list.setHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("Name"), QStringLiteral("Exchange")});
    // The name column gets what the 70 and 140 of the other two leave: a list 500 wide with a
    // frame of 2 gives 500 - 4 - 210 = 286.
    list.setColumnWidth(0, 70);
    // The client width: the viewport is not laid out before the dialog shows.
    list.setColumnWidth(1, list.width() - 2 * list.frameWidth() - 210);
    list.setColumnWidth(2, 140);
    // No button is the default: Enter runs the OK step, which searches while
    // the box holds text (a focused button still takes Enter itself).
    for (const int id : {IDC_LOOKUP_SEARCH, IDC_LOOKUP_OK, IDCANCEL}) {
        Item<QPushButton>(id).setAutoDefault(false);
    }
    Item<QProgressBar>(IDC_LOOKUP_BUSY).setRange(0, 0);  // runs without an end while a search does
    if (!m_initialText.empty()) {
        SetDlgItemText(IDC_LOOKUP_TEXT, m_initialText);
    }
    if (KOVDoc* document = m_session.ActiveDocument()) {
        // From here on, replies forwarded by ForwardLookupReply reach this dialog; with no active
        // document, none are routed to it.
        document->LookupWindow = GetSafeHwnd();
    }
    GotoDlgCtrl(IDC_LOOKUP_SEARCH);
    return false;  // the focus is set
}

void DLG_Lookup_Keyword::ForgetWindow() {
    KOVDoc* document = m_session.ActiveDocument();
    // Only this dialog's own record is cleared, so a window that another lookup recorded is left
    // in place.
    if (document && GetSafeHwnd() && document->LookupWindow == GetSafeHwnd()) {
        document->LookupWindow = HWND{};
    }
}

void DLG_Lookup_Keyword::ShowBusy(bool busy) {
    ShowWindow(IDC_LOOKUP_RESULTS, busy ? SW_HIDE : SW_SHOW);
    ShowWindow(IDC_LOOKUP_BUSY, busy ? SW_SHOW : SW_HIDE);
}

void DLG_Lookup_Keyword::OnSearch() {
    const std::string text = GetDlgItemText(IDC_LOOKUP_TEXT);
    // The request carries at most 13 characters: a longer text would search
    // for something else than the user typed.
    const std::optional<QMDRequest> request = marketdata::MakeLookupRequest(text);
    // No request means the text does not fit the request; nothing is sent and the focus goes back
    // to the box.
    if (!request) {
        plat::Services::GetPrompter().MessageBox(
            "The search text can be at most " + std::to_string(kLongestSearch) + " characters long.",
            "Symbol Lookup", MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_LOOKUP_TEXT);
        return;
    }
    ShowBusy(true);
    // The matches of an earlier search are dropped, so the FillResultList call below empties the
    // list.
    m_names.clear();
    m_exchanges.clear();
    if (!m_session.ActiveDocument()) {
        return;
    }
    if (const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface()) {
        // Without a trading interface no request goes out, so no reply can fill the list.
        api->PostQMDRequest(*request);
    }
    FillResultList();
}

void DLG_Lookup_Keyword::Store(const std::string& symbol, const std::string& name,
                               const std::string& exchange) {
    // The first arrival of a symbol fixes its position; a later arrival only replaces the name,
    // which keeps m_names in arrival order.
    const auto found = std::find_if(m_names.begin(), m_names.end(),
                                    [&](const auto& entry) { return entry.first == symbol; });
    if (found != m_names.end()) {
        found->second = name;
    } else {
        m_names.emplace_back(symbol, name);
    }
    m_exchanges[symbol] = exchange;
}

LRESULT DLG_Lookup_Keyword::OnLookupReply(plat::Message& message) {
    const auto* reply = message.payload.Get<QMDReply>();
    if (!m_session.ActiveDocument() || !reply) {
        // A reply without an active document or without a payload is refused with -1, and nothing
        // is stored.
        return -1;
    }
    const LookupReplyLines lines = ParseLookupReply(*reply);
    for (const LookupMatch& match : lines.matches) {
        Store(match.symbol, match.name, match.exchange);
    }
    // Matches build up over several replies; the list is redrawn and the busy bar hidden only on
    // the last one.
    if (lines.finished) {
        const bool nothing = m_names.empty();
        if (nothing) {
            // A placeholder row with an empty symbol shows why the list is empty; OK skips it.
            Store("", "No Matches", "");
        }
        FillResultList();
        ShowBusy(false);
        if (nothing) {
            plat::Services::GetPrompter().MessageBox(
                "There were no results matching your search terms. Please try again.",
                "Search Returned Nothing", MB_OK);
        }
    }
    return 0;
}

void DLG_Lookup_Keyword::FillResultList() {
    auto& list = Item<QTreeWidget>(IDC_LOOKUP_RESULTS);
    list.clear();
    for (const auto& [symbol, name] : m_names) {
        auto* row = new QTreeWidgetItem(&list);
        row->setText(0, QtText(symbol));
        row->setText(1, QtText(name));
        if (const auto exchange = m_exchanges.find(symbol); exchange != m_exchanges.end()) {
            row->setText(2, QtText(exchange->second));
        }
    }
}

void DLG_Lookup_Keyword::OnChoose() {
    // Marking the step as a choice keeps OnOK from running a search for the text in the box.
    m_chosen = true;
    OnOK();
}

void DLG_Lookup_Keyword::OnDoubleClick(plat::Notification& notification) {
    if (notification.item >= 0) {
        OnChoose();
    }
}

void DLG_Lookup_Keyword::OnOK() {
    // Enter with text in the box and no explicit choice searches again instead of closing. With an
    // empty box, it closes with whatever rows are selected.
    if (!m_chosen && !GetDlgItemText(IDC_LOOKUP_TEXT).empty()) {
        OnSearch();
        return;
    }
    // Only the selected rows stay; the "No Matches" row names no symbol.
    const auto& list = Item<QTreeWidget>(IDC_LOOKUP_RESULTS);
    std::vector<std::pair<std::string, std::string>> chosen;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list.topLevelItem(row);
        const std::string symbol = item->text(0).toStdString();
        // Unselected rows and the No Matches row, whose symbol is empty, are left out. The order
        // stays that of the list, which FillResultList built from m_names.
        if (!item->isSelected() || symbol.empty()) {
            continue;
        }
        const auto found = std::find_if(m_names.begin(), m_names.end(),
                                        [&](const auto& entry) { return entry.first == symbol; });
        if (found != m_names.end()) {
            chosen.push_back(*found);
        }
    }
    // Results now holds only the chosen matches. With nothing selected it is empty, yet the dialog
    // still ends with IDOK.
    m_names = std::move(chosen);
    ForgetWindow();
    EndDialog(IDOK);
}

void DLG_Lookup_Keyword::OnCancel() {
    ForgetWindow();
    EndDialog(IDCANCEL);
}

void ForwardLookupReply(const Session& session, plat::Message& message) {
    const KOVDoc* document = session.ActiveDocument();
    if (document && document->LookupWindow) {
        plat::MessageBus::Instance().Post(document->LookupWindow, std::move(message));
    }
}

std::vector<std::string> RunSymbolLookup(const Session& session, const std::string& initialText,
                                         QWidget* parent) {
    DLG_Lookup_Keyword dialog(session, parent);
    dialog.SetInitialText(initialText);
    std::vector<std::string> symbols;
    // After Cancel the vector stays empty; after OK it holds the chosen symbols in list order.
    if (dialog.DoModal() == IDOK) {
        for (const auto& [symbol, name] : dialog.Results()) {
            symbols.push_back(symbol);
        }
    }
    return symbols;
}
