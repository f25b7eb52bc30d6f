#pragma once

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "marketdata/IndicatorServices.h"
#include "marketdata/PriceRecord.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "trading/tests/FakeBackEnd.h"
#include "workspace/DocumentFrame.h"
#include "workspace/DocumentView.h"
#include "workspace/KOVDoc.h"

namespace document_test {

inline constexpr int kNoValue = INT_MIN;
inline constexpr int kForexConn = 0x10001;
inline constexpr int kFuturesConn = 0x30004;

// A back-end that records what the document asks of a symbol's orders and
// data, and answers the order questions as a test sets them.
class DocumentBackEnd : public trading_testing::FakeBackEnd {
public:
    explicit DocumentBackEnd(int connType) : FakeBackEnd(TRAPI::CreateConn(connType)) {}
    // Its history jobs call the overrides below: they end before its members go.
    ~DocumentBackEnd() override { StopBackgroundWork(); }

    bool HasTrailingOrders(const std::string& symbol) override;
    bool HasLocalOrders(const std::string& symbol) override;
    void SendLocalOrders(const std::string& symbol) override;
    void DeleteLocalOrders(const std::string& symbol) override;
    void StopTrailingOrders(const std::string& symbol) override;
    void ReleaseSymbolData(const std::string& symbol) override;
    void SubscribeQuotes(const std::string& symbol) override;
    int CheckSymbol(const std::string& symbol) override;
    plat::OleDate GetExpirationDate(const std::string& /*symbol*/) override { return expiration; }

    // The expiration date of every symbol; the zero date, the answer of
    // every back-end but the futures one, unless a test sets one.
    plat::OleDate expiration{0.0};
    bool trailingOrders = false;
    bool localOrders = false;
    // Symbols CheckSymbol answers 0 for.
    std::vector<std::string> unsupported;
    std::vector<std::string> orderCalls;
    std::vector<std::string> released;
};

// The main frame as the document sees it: records what it is asked.
class RecordingFrame : public DocumentFrame {
public:
    KOVDoc* GetActiveDocument() override { return document; }
    void PostCommand(int command) override { commands.push_back(command); }
    void PostRefreshAutoPilot(int wParam) override { refreshes.push_back(wParam); }
    void UpdateAutofollowButton(int playCommand) override { autofollowButtons.push_back(playCommand); }
    void SetReplayTimer(int periodMs) override { timerPeriod = periodMs; }
    void KillReplayTimer() override { timerPeriod = 0; }
    std::optional<RECT> GetMainViewClientRect() override { return clientRect; }
    int GetNextChartId() override { return nextChartId; }
    std::optional<plat::OleDate> PickPlayDate(const plat::OleDate& preset) override;
    TextKeyState GetKeyState() override { return keys; }
    int GetPipSpread(const std::string& symbol) override {
        const auto found = pipSpreads.find(symbol);
        return found == pipSpreads.end() ? 0 : found->second;
    }
    void PlaySoundEvent(int index) override { sounds.push_back(index); }
    void ShowHelpTopic(int topic) override { helpTopics.push_back(topic); }
    void ShowHowTo(bool) override { ++howTos; }
    void AddToRecentFileList(const std::filesystem::path& file) override { recentFiles.push_back(file); }

    KOVDoc* document = nullptr;
    std::vector<int> commands;
    std::vector<int> refreshes;
    std::vector<int> autofollowButtons;
    int timerPeriod = 0;  // 0: not running
    std::optional<RECT> clientRect = RECT{0, 0, 400, 300};
    int nextChartId = -1;
    std::optional<plat::OleDate> pickedDate;
    std::vector<plat::OleDate> pickerPresets;
    TextKeyState keys;
    std::map<std::string, int> pipSpreads;
    std::vector<int> sounds;
    std::vector<int> helpTopics;
    int howTos = 0;
    std::vector<std::filesystem::path> recentFiles;
};

// A chart view that records hints and renders.
class RecordingView : public ChartViewPort {
public:
    void OnUpdate(int hint, const int* value) override {
        hints.emplace_back(hint, value ? *value : kNoValue);
    }
    void RenderChart(int chartId) override;
    POINT GetLastMousePosition() const override { return mouse; }
    void SetLastMousePosition(POINT position) override { mouse = position; }

    // The hints of a number, with their values.
    std::vector<int> ValuesOf(int hint) const;

    std::vector<std::pair<int, int>> hints;
    std::vector<int> rendered;
    // The mouse position each render saw.
    std::vector<POINT> mouseAtRender;
    POINT mouse{5, 6};
};

// A bar of trading day `day` (0 is Monday 5 January 2009; weekends skipped).
PriceRecord DailyBar(int day, double close);
plat::OleDate TradingDay(int day);

// Settings in a temporary folder, recording services, a back-end and a
// recording frame in the document's session, and a document with one
// recording chart view. The back-end and the frame are also bound as the
// program binds them for the windows above the document.
class DocumentFixture : public ::testing::Test {
protected:
    explicit DocumentFixture(int connType = kForexConn);
    ~DocumentFixture() override;

    // A chart opened as the user opens one.
    std::shared_ptr<CChart> Open(const std::string& symbol, int mode = 5);
    // The chart's series filled with daily bars of days 0 .. count - 1.
    std::shared_ptr<TRAPI::DrawnData> Fill(CChart& chart, int count);
    // The calls of the back-end whose text starts with the name.
    std::vector<std::string> CallsOf(const std::string& name) const;

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    std::shared_ptr<DocumentBackEnd> m_api;
    RecordingFrame m_frame;
    Session m_session{m_api, &m_frame};
    std::unique_ptr<KOVDoc> m_document;
    RecordingView m_view;

private:
    std::shared_ptr<marketdata::SeriesOwner> m_previousOwner;
    marketdata::IndicatorFactory m_previousFactory;
};

}  // namespace document_test
