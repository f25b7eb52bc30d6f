#pragma once

#include <memory>

#include "preferences/PageStore.h"

class CChart;
namespace TRAPI {
class DrawnData;
class TradingApi;
}  // namespace TRAPI

namespace prefs {

// An indicator or overlay in the indicator cache of a chart's series, under
// (chart id, type, pane, slot). Holds the chart and series, and the trading
// interface that switches auto-trading off, only for the one operation it
// was opened for.
class SeriesIndicatorStore : public PageStore {
public:
    SeriesIndicatorStore(std::shared_ptr<CChart> chart, std::shared_ptr<TRAPI::DrawnData> series,
                         const PageTarget& key, std::shared_ptr<TRAPI::TradingApi> api);

    std::uint32_t ChartId() const override { return m_key.chartId; }
    int GetInt(int id) override;
    void SetInt(int id, int value) override;
    bool GetBool(int id) override;
    void SetBool(int id, bool value) override;
    double GetDouble(int id) override;
    void SetDouble(int id, double value) override;
    LOGPEN GetPen(int id) override;
    void SetPen(int id, const LOGPEN& pen) override;
    COLORREF GetColor(int id) override;
    void SetColor(int id, COLORREF color) override;
    LOGFONT GetFont(int id) override;
    void SetFont(int id, const LOGFONT& font) override;
    void Recalc() override;
    void InvalidateLists(std::span<const ChartLayer> layers) override;
    void SaveDefaults() override;
    void RestoreUserDefaults() override;
    void RestoreFactoryDefaults() override;
    std::optional<StrategySystems> Strategy() const override;
    bool IsAutoTraded() const override;
    void SwitchAutoTradingOff() override;
    void InvalidateResults() override;

private:
    std::shared_ptr<CChart> m_chart;
    std::shared_ptr<TRAPI::DrawnData> m_series;
    PageTarget m_key;
    std::shared_ptr<TRAPI::TradingApi> m_api;
};

}  // namespace prefs
