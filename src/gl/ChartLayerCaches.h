#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "gl/DisplayList.h"

// clang-format off
// The layers whose drawing a chart keeps in a display list, in the order the
// chart declares its caches: the price bars, the period separators, the 32
// lists of the indicator panes, then the price overlays.
#define KOV_CHART_GL_LAYERS(X)                                                                   \
    X(PriceBars) X(VertRuling)                                                                   \
    X(MACD) X(VOL) X(VOL2) X(SSTO) X(COT3) X(COT2) X(COT) X(RBN) X(SEAS) X(PROB) X(AD) X(ATR)    \
    X(PRCB) X(BW) X(CCI) X(CMF) X(DMI) X(FSTO) X(GTR) X(HVOL) X(KST) X(MFI) X(MOM) X(OBV)        \
    X(PPO) X(PVO) X(PRCR) X(ROC) X(RSI) X(SRSI) X(TRIX) X(ULT)                                   \
    X(ADV) X(RLGL) X(PSAR) X(HISTAVG) X(ALLI) X(BB) X(DON) X(KLT) X(MA) X(MAC10x8) X(MAC3x3)     \
    X(ZZ) X(PVT)

// Layers by what the drawer records beside the list: nothing, its vertical
// pixels-per-unit factor, or that and a horizontal one.
#define KOV_CHART_GL_LAYERS_WITHOUT_SCALE(X)                                                     \
    X(PriceBars) X(VertRuling) X(MACD) X(VOL) X(VOL2) X(SSTO) X(COT3) X(PROB) X(PRCB) X(CCI)     \
    X(CMF) X(FSTO) X(GTR) X(KST) X(MFI) X(MOM) X(RSI) X(SRSI) X(TRIX) X(ULT) X(ADV) X(HISTAVG)   \
    X(ALLI) X(BB) X(DON) X(KLT) X(MA) X(MAC10x8) X(MAC3x3) X(ZZ) X(PVT)
#define KOV_CHART_GL_LAYERS_WITH_ONE_SCALE(X)                                                    \
    X(COT2) X(COT) X(RBN) X(SEAS) X(AD) X(ATR) X(BW) X(DMI) X(HVOL) X(OBV) X(PPO) X(PVO)         \
    X(PRCR) X(ROC)
#define KOV_CHART_GL_LAYERS_WITH_TWO_SCALES(X) X(RLGL) X(PSAR)
// Layers that also record the index of the newest bar in the list.
#define KOV_CHART_GL_LAYERS_WITH_BAR(X) X(PriceBars) X(SSTO) X(AD) X(ATR) X(BW) X(CCI)
// clang-format on

enum class ChartLayer {
#define KOV_CHART_GL_ENUM(L) L,
    KOV_CHART_GL_LAYERS(KOV_CHART_GL_ENUM)
#undef KOV_CHART_GL_ENUM
};

inline constexpr int kChartLayerCount = static_cast<int>(ChartLayer::PVT) + 1;

// The per-layer display-list caches of one chart. A cache holds its list, a
// valid flag and, for some layers, scale factors or a bar index. A drawer
// takes the list (an empty pointer when there is none, or when the list's
// context has gone), compiles into it when it is empty or not valid, then
// calls it. Invalidating keeps the list, so the next compile reuses its id.
class ChartLayerCaches {
public:
    std::shared_ptr<GL::DisplayList> GetList(ChartLayer layer) const;
    void SetList(ChartLayer layer, std::shared_ptr<GL::DisplayList> list);
    bool IsValid(ChartLayer layer) const { return At(layer).valid; }
    void Validate(ChartLayer layer) { At(layer).valid = true; }
    void Invalidate(ChartLayer layer) { At(layer).valid = false; }

    // VertRuling and the 32 lists of the indicator panes, whose geometry
    // follows the pane layout.
    void InvalidateAllPaneLists();
    // Every layer, the overlays and the zig-zag included, as after a change
    // of time frame or of the panes.
    void InvalidateAllLists();

#define KOV_CHART_GL_ACCESSORS(L)                               \
    std::shared_ptr<GL::DisplayList> GetGLList_##L() const {    \
        return GetList(ChartLayer::L);                          \
    }                                                           \
    void SetGLList_##L(std::shared_ptr<GL::DisplayList> list) { \
        SetList(ChartLayer::L, std::move(list));                \
    }                                                           \
    bool IsGLListValid_##L() const {                            \
        return IsValid(ChartLayer::L);                          \
    }                                                           \
    void InvalidateGLList_##L() {                               \
        Invalidate(ChartLayer::L);                              \
    }
    KOV_CHART_GL_LAYERS(KOV_CHART_GL_ACCESSORS)
#undef KOV_CHART_GL_ACCESSORS

#define KOV_CHART_GL_VALIDATE(L) \
    void ValidateGLList_##L() {  \
        Validate(ChartLayer::L); \
    }
    KOV_CHART_GL_LAYERS_WITHOUT_SCALE(KOV_CHART_GL_VALIDATE)
#undef KOV_CHART_GL_VALIDATE

#define KOV_CHART_GL_VALIDATE_SCALE(L)                 \
    void ValidateGLList_##L(double scale) {            \
        ValidateWithScales(ChartLayer::L, scale, 0.0); \
    }                                                  \
    double GetGLListScale_##L() const {                \
        return At(ChartLayer::L).scale[0];             \
    }
    KOV_CHART_GL_LAYERS_WITH_ONE_SCALE(KOV_CHART_GL_VALIDATE_SCALE)
#undef KOV_CHART_GL_VALIDATE_SCALE

#define KOV_CHART_GL_VALIDATE_SCALES(L)                    \
    void ValidateGLList_##L(double scale, double scale2) { \
        ValidateWithScales(ChartLayer::L, scale, scale2);  \
    }                                                      \
    double GetGLListScale_##L() const {                    \
        return At(ChartLayer::L).scale[0];                 \
    }                                                      \
    double GetGLListScale2_##L() const {                   \
        return At(ChartLayer::L).scale[1];                 \
    }
    KOV_CHART_GL_LAYERS_WITH_TWO_SCALES(KOV_CHART_GL_VALIDATE_SCALES)
#undef KOV_CHART_GL_VALIDATE_SCALES

#define KOV_CHART_GL_BAR(L)           \
    int GetGLListBar_##L() const {    \
        return At(ChartLayer::L).bar; \
    }                                 \
    void SetGLListBar_##L(int bar) {  \
        At(ChartLayer::L).bar = bar;  \
    }
    KOV_CHART_GL_LAYERS_WITH_BAR(KOV_CHART_GL_BAR)
#undef KOV_CHART_GL_BAR

    // What the price-bar list was compiled for: the dates of its first bar
    // and of its reference bar, and the look of its bars as the drawer spells
    // it out. With the dates a list is never replayed over bars whose indexes
    // moved (history arriving in front of the series, a series built anew).
    // Setting a list drops the record.
    struct PriceBarsBasis {
        double firstDate = 0.0;
        double referenceDate = 0.0;
        std::vector<double> look;
    };
    const std::optional<PriceBarsBasis>& GetGLListBasis_PriceBars() const {
        return m_priceBarsBasis;
    }
    void SetGLListBasis_PriceBars(PriceBarsBasis basis) {
        m_priceBarsBasis = std::move(basis);
    }

private:
    struct Cache {
        std::shared_ptr<GL::DisplayList> list;
        bool valid = false;
        double scale[2] = {0.0, 0.0};
        int bar = -1;  // none compiled yet
    };

    Cache& At(ChartLayer layer) {
        return m_caches[static_cast<std::size_t>(layer)];
    }
    const Cache& At(ChartLayer layer) const {
        return m_caches[static_cast<std::size_t>(layer)];
    }
    void ValidateWithScales(ChartLayer layer, double scale, double scale2);

    std::array<Cache, kChartLayerCount> m_caches;
    std::optional<PriceBarsBasis> m_priceBarsBasis;
};
