#include "render/SessionBands.h"

#include <algorithm>
#include <memory>

#include "chart/CChart.h"
#include "foundation/BrokerAndMarketCodes.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"

namespace render {

const std::vector<int>& SessionPartners(int session) {
    static const std::array<std::vector<int>, kSessionCount> partners{
        std::vector<int>{1, 3}, std::vector<int>{0}, std::vector<int>{3}, std::vector<int>{0, 2}};
    static const std::vector<int> none;
    return session >= 0 && session < kSessionCount ? partners[static_cast<std::size_t>(session)] : none;
}

std::array<std::vector<Band>, kSessionCount> WalkSessionBands(int firstX, int rightEdge, int barSpacing,
                                                              const InSession& inSession) {
    std::array<std::vector<Band>, kSessionCount> bands;
    if (barSpacing < 1) {
        return bands;
    }
    std::array<bool, kSessionCount> open{};
    std::array<int, kSessionCount> start{};
    for (long long x = firstX; x <= rightEdge; x += barSpacing) {
        const int at = static_cast<int>(x);
        for (int k = 0; k < kSessionCount; ++k) {
            const bool inside = inSession(k, at);
            if (!open[k] && inside) {
                open[k] = true;
                start[k] = at;
            } else if (open[k] && !inside) {
                open[k] = false;
                bands[k].push_back({start[k], at});
            }
        }
    }
    for (int k = 0; k < kSessionCount; ++k) {
        if (open[k]) {
            bands[k].push_back({start[k], rightEdge});
        }
    }
    return bands;
}

bool BandOverlap(const Band& a, const Band& b, Band& shared) {
    const int left = std::max(a.start, b.start);
    const int right = std::min(a.end, b.end);
    if (left >= right) {
        return false;
    }
    shared = {left, right};
    return true;
}

std::string SessionLabel(int session, int bandWidth, const std::function<int(const std::string&)>& width) {
    const SessionName& name = kSessionNames[static_cast<std::size_t>(session)];
    return width(name.full) <= bandWidth ? name.full : name.brief;
}

bool InChartSession(int session, const plat::OleDate& date) {
    switch (session) {
        case 0:
            return CChart::InSessionHours4(date);
        case 1:
            return CChart::InSessionHours3(date);
        case 2:
            return CChart::InSessionHours2(date);
        default:
            return CChart::InSessionHours1(date);
    }
}

bool TimeZonesShown(const CChart& chart) {
    if (!chart.GetPreferences().BOOL_OVERLAY_SHOW_T_ZONE || !chart.IsIntraday()) {
        return false;
    }
    const std::shared_ptr<TRAPI::TradingApi> api = TRAPI::ApplicationTradingApi();
    return api && !(api->GetConn() && api->GetConn()->GetMarket() == foundation::kMarketFutures);
}

std::array<std::vector<Band>, kSessionCount> ChartSessionBands(CChart& chart, int rightEdge) {
    const int spacing = chart.GetBarSpacingValue();
    const int firstX = spacing > 0 ? chart.TimeToX(chart.XToBar(0)) : 0;
    return WalkSessionBands(firstX, rightEdge, spacing, [&chart](int session, int x) {
        return InChartSession(session, chart.XToBar(x));
    });
}

std::vector<Band> SessionOverlaps(const std::array<std::vector<Band>, kSessionCount>& bands, int session) {
    std::vector<Band> overlaps;
    for (const Band& a : bands[static_cast<std::size_t>(session)]) {
        for (const int partner : SessionPartners(session)) {
            for (const Band& b : bands[static_cast<std::size_t>(partner)]) {
                Band shared;
                if (BandOverlap(a, b, shared)) {
                    overlaps.push_back(shared);
                }
            }
        }
    }
    return overlaps;
}

}  // namespace render
