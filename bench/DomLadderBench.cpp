// One recomputation of the depth-of-market ladder, as every depth update of
// the broker brings: a 40-row ladder over ten depth levels a side, the volume
// at 200 prices and a dozen working orders.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "controlpanel/DomLadder.h"
#include "trading/Order.h"

namespace {

// An order whose kind and entry price are the only parts that vary; each one reports the same id,
// symbol and buy side, with a quantity of 2.
class WorkingOrder : public TRAPI::Order {
public:
    WorkingOrder(int kind, double price) : m_kind(kind), m_price(price) {}
    int GetOrderKind() const override { return m_kind; }
    std::string GetId() const override { return "1"; }
    std::string GetSymbol() const override { return "ES"; }
    bool IsBuy() const override { return true; }
    TRAPI::OrderPoint GetEntryPoint() const override {
        TRAPI::OrderPoint point;
        point.price = m_price;
        point.quantity = 2;
        return point;
    }
    double GetCommission() const override { return 0.0; }
    bool IsFilledAt(const plat::OleDate&) const override { return false; }
    TRAPI::OrderPoint GetExitPoint() const override { return {}; }
    bool IsClosed() const override { return false; }

private:
    int m_kind;
    double m_price;
};

LadderInput MakeInput() {
    LadderInput input;
    input.itemCount = 41;
    input.centreRow = 20;
    input.lastText = "4500.00";
    input.lastSize = 3;
    input.step = 0.25;
    for (int i = 1; i <= 10; ++i) {
        // Bids run from 4499.75 down to 4497.50 and asks from 4500.25 up to 4502.50, one tick
        // apart each side of the last price.
        input.depth.bids.push_back({4500.0 - 0.25 * i, 10 * i});
        input.depth.asks.push_back({4500.0 + 0.25 * i, 12 * i});
    }
    for (int i = -100; i < 100; ++i) {
        // Volumes cover 4475.00 to 4524.75, well beyond the quoted depth.
        input.depth.volumes.push_back({4500.0 + 0.25 * i, 1000 + i});
    }
    for (int i = 0; i < 12; ++i) {
        // Even i gives kind 5 and odd i gives kind 4; prices run from 4497.0 to 4502.5 in half
        // points, all on the 0.25 grid.
        input.orders[std::to_string(i)] = std::make_shared<WorkingOrder>(i % 2 ? 4 : 5, 4497.0 + 0.5 * i);
    }
    input.format = [](double price) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", price);
        return std::string(text);
    };
    input.parse = [](const std::string& text) { return std::strtod(text.c_str(), nullptr); };
    return input;
}

void BM_LadderRecomputation(benchmark::State& state) {
    // The input is built once, outside the loop, so only CalculateLadder is timed.
    LadderInput input = MakeInput();
    // Argument 0 times the expanded ladder and argument 1 the collapsed one.
    input.collapsed = state.range(0) != 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalculateLadder(input));
    }
}
BENCHMARK(BM_LadderRecomputation)->Arg(0)->Arg(1);

}  // namespace
