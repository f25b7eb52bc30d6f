#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/PriceRecord.h"
#include "marketdata/QuoteTick.h"
#include "marketdata/SeriesOwner.h"
#include "trading/TradingApi.h"

namespace backend_test {

// The back-end bound as the program binds it after the login: the owner the
// series ask for exchange times.
class ProgramBinding {
public:
    explicit ProgramBinding(const std::shared_ptr<TRAPI::TradingApi>& api)
        : m_previousOwner(marketdata::BindSeriesOwner(api)) {}
    ~ProgramBinding() { marketdata::BindSeriesOwner(m_previousOwner); }
    ProgramBinding(const ProgramBinding&) = delete;
    ProgramBinding& operator=(const ProgramBinding&) = delete;

private:
    std::shared_ptr<marketdata::SeriesOwner> m_previousOwner;
};

// Where the live daily bar of a tick at half past an hour stands: its date,
// and the day the status bar shows for it (its date, one day on for a
// session that crosses midnight).
struct LiveDailyBar {
    plat::OleDate date;
    plat::OleDate shownDay;
};

// A daily chart of the symbol whose history ends with `lastHistoryBar` (the
// trading day before `day`, dated as the edition's history dates it) takes a
// tick at half past every hour of `day`, in order. Each tick must redraw the
// chart (one more RWM_QMDAPI_DRAWN_DATA_CHANGED, counted by `redraws` once
// `pump` has run what was posted) and leave the live bar where `expected`
// says for that hour.
inline void ExpectDailyChartFollowsEveryHour(const std::shared_ptr<TRAPI::TradingApi>& api,
                                             const std::string& symbol, const PriceRecord& lastHistoryBar,
                                             const plat::OleDate& day,
                                             const std::function<LiveDailyBar(int hour)>& expected,
                                             const std::function<int()>& redraws,
                                             const std::function<void()>& pump) {
    using TRAPI::BaseData;
    const ProgramBinding binding(api);
    const std::shared_ptr<BaseData> set = api->FindSymbolData(symbol, true);
    ASSERT_TRUE(set);
    set->FindOrAddDrawnSeries(BaseData::DAILY);
    set->AddDailyBar(lastHistoryBar);
    set->SetSeriesState(BaseData::DAILY, BaseData::kStateComplete, plat::OleDate(1970, 1, 1));
    TRAPI::DrawnData* series = set->FindDrawnSeries(BaseData::DAILY);
    ASSERT_TRUE(series);
    ASSERT_EQ(series->GetBarCount(), 1);
    pump();
    const bool crossesMidnight = api->SessionCrossesMidnight(symbol);
    double price = lastHistoryBar.GetField(PriceField::kTradeClose);
    for (int hour = 0; hour < 24; ++hour) {
        const plat::OleDate time(day.GetYear(), day.GetMonth(), day.GetDay(), hour, 30, 0);
        const int before = redraws();
        price += 1.0;
        set->UpdateDrawnSeries(QuoteTick(time, 0.0, 0.0, price, 0, 0, 1, 0.0));
        pump();
        EXPECT_EQ(redraws(), before + 1) << "no redraw for the tick at " << time.Format("%c");
        PriceRecord live;
        ASSERT_GE(series->MoveLast(live), 0);
        const LiveDailyBar want = expected(hour);
        EXPECT_EQ(live.GetDate(), want.date.Raw()) << "tick at " << time.Format("%c") << ": live bar dated "
                                                   << plat::OleDate(live.GetDate()).Format("%c");
        const plat::OleDate dated(live.GetDate());
        const plat::OleDate shown(plat::OleDate(dated.GetYear(), dated.GetMonth(), dated.GetDay()).Raw() +
                                  (crossesMidnight ? 1.0 : 0.0));
        EXPECT_EQ(shown.Raw(), want.shownDay.Raw())
            << "tick at " << time.Format("%c") << ": shown as " << shown.Format("%x");
        EXPECT_EQ(live.GetField(PriceField::kTradeClose), price) << "tick at " << time.Format("%c");
    }
}

}  // namespace backend_test
