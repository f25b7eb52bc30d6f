#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"

struct Session;

inline constexpr int IDD_COMMODITY_CHOOSER = 1531;
inline constexpr int IDC_CHOOSER_LIST = 1763;
inline constexpr int IDC_CHOOSER_ALL_LABEL = 1868;
inline constexpr int IDC_CHOOSER_ADD_ALL = 1816;
inline constexpr int IDC_CHOOSER_REMOVE_ALL = 1817;
inline constexpr int IDC_CHOOSER_WARNING_ICON = 32515;
inline constexpr int IDC_CHOOSER_NOTE = 1867;

// Which symbols of the broker's universe the trading interface watches: a
// list of every symbol it offers with a box per symbol; OK sends the changes
// as one list to drop and one to add, dropping first. On a forex connection
// at most 12 symbols are watched, and a symbol with an open chart or an open
// position cannot be dropped; these rules hold for every row a click or a
// button changes, the other selected rows included. The session gives the
// trading interface and the document whose charts keep their symbols.
class DLG_CommodityChooser : public plat::Dialog {
public:
    static constexpr int kForexWatchLimit = 12;

    struct Row {
        std::string name;    // display name
        std::string symbol;  // symbol code
        std::string key;     // the trading interface's key of the symbol
        bool watched = false;
    };

    explicit DLG_CommodityChooser(const Session& session, QWidget* parent = nullptr);

    const std::vector<Row>& Rows() const { return m_rows; }
    bool IsForexMode() const { return m_forex; }

    // What a click in a row's box column does: the row at that position of the
    // list (and with it the other selected rows) toggled, under the rules.
    void ToggleAt(int position);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    enum class Refusal { None, Chart, Position, Limit };

    void LoadWatchMap();
    void LoadRows();
    // Sets the row's flag when the rules allow it; what refused it otherwise.
    Refusal Change(Row& row, bool watched);
    void Warn(Refusal refusal);
    int RowAt(int position) const;
    int WatchedCount() const;
    void Redraw();

    void OnListClick(plat::Notification& notification);
    void OnAddAll();
    void OnRemoveAll();

    const Session& m_session;
    std::vector<Row> m_rows;
    std::map<std::string, std::string> m_watchMap;
    bool m_forex = false;
};
