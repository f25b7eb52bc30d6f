#pragma once

#include <memory>

#include "dialogs/CacheFolder.h"
#include "platform/gui/Dialog.h"
#include "trading/TradingSettings.h"

namespace TRAPI {
class TradingApi;
}

inline constexpr int IDD_CACHE_MANAGE = 1434;
inline constexpr int IDC_CACHE_LIST = 1529;
inline constexpr int IDC_CACHE_DELETE = 3;
inline constexpr int IDC_CACHE_TOTAL = 1781;
inline constexpr int IDC_CACHE_HISTORY_SIZE = 1933;
inline constexpr int IDC_CACHE_MORE = 1934;
inline constexpr int IDC_CACHE_LESS = 1935;
inline constexpr int IDC_CACHE_NOTE = 1862;
inline constexpr int IDC_CACHE_NOTE_2 = 1909;

// Shows the server cache files of the trading interface's back-end, one row
// per symbol, and deletes the selected symbols' files so their history is
// fetched again from scratch; on the forex edition it also sets how many
// intraday bars a history request asks for ("VAL_DATA_REQUEST_NUM"). Delete
// and Ctrl+A work anywhere in the dialog. The interface is held weakly, as
// the session holds it.
class DLG_CacheManage : public plat::Dialog {
public:
    static constexpr int kSliderBase = 253000;  // size = kSliderBase - position

    explicit DLG_CacheManage(std::weak_ptr<TRAPI::TradingApi> api, QWidget* parent = nullptr);
    ~DLG_CacheManage() override;

    int HistoryRequestSize() const { return m_historyRequestSize; }
    void RefreshList();
    void OnDeleteSelected();

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnHistorySlider();
    void SelectAll();

    const std::weak_ptr<TRAPI::TradingApi> m_api;
    std::unique_ptr<CacheFolder> m_cache;
    int m_historyRequestSize = TRAPI::kHistoryRequestSizeSetting.Default();
};
