#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Dialog.h"

struct Session;

inline constexpr int IDD_LOOKUP_KEYWORD = 1404;
inline constexpr int IDC_LOOKUP_TEXT = 1422;
inline constexpr int IDC_LOOKUP_SEARCH = 3;
inline constexpr int IDC_LOOKUP_RESULTS = 1423;
inline constexpr int IDC_LOOKUP_BUSY = 1535;
inline constexpr int IDC_LOOKUP_OK = 1210;

// Searches the data service for symbols by a keyword (part of a symbol or of
// a name) and lets the user pick one or more of the matches. The request goes
// through the session's trading interface; the answers come back as
// RWM_QMD_RESPOND_SYMBOLLOOKUP, which the main frame forwards to the window
// the session's active document records for the open lookup
// (KOVDoc::LookupWindow).
// After IDOK the results are the chosen matches, in the order the service
// gave them.
class DLG_Lookup_Keyword : public plat::Dialog {
public:
    explicit DLG_Lookup_Keyword(const Session& session, QWidget* parent = nullptr);
    ~DLG_Lookup_Keyword() override;

    void SetInitialText(std::string text) { m_initialText = std::move(text); }
    // (symbol, name) of each chosen match.
    const std::vector<std::pair<std::string, std::string>>& Results() const { return m_names; }

    void OnSearch();
    LRESULT OnLookupReply(plat::Message& message);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnChoose();
    void OnDoubleClick(plat::Notification& notification);
    void FillResultList();
    void ShowBusy(bool busy);
    void Store(const std::string& symbol, const std::string& name, const std::string& exchange);
    void ForgetWindow();

    const Session& m_session;
    std::string m_initialText;
    // The matches in arrival order; a repeated symbol overwrites its entry.
    std::vector<std::pair<std::string, std::string>> m_names;
    std::map<std::string, std::string> m_exchanges;
    bool m_chosen = false;
};

// Hands a lookup reply the main window received (RWM_QMD_RESPOND_SYMBOLLOOKUP,
// posted by the trading interface) on to the lookup dialog the session's active
// document records; without one the reply is dropped. GUI thread.
void ForwardLookupReply(const Session& session, plat::Message& message);

// Runs the lookup with an initial keyword; the symbols chosen, none when
// cancelled.
std::vector<std::string> RunSymbolLookup(const Session& session, const std::string& initialText,
                                         QWidget* parent = nullptr);
