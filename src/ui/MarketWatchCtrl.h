#pragma once

// The quote panel of the depth-of-market and quick-trade tabs: the recent
// ticks of the active chart's symbol as a live line chart, bid red, ask green
// and last white over a dark grid, the latest prices at the right edge and in
// a title line, and with the forex broker a bottom line with the spread in
// pips and its average, highest and lowest over the ticks shown. It keeps
// nothing: every paint reads the symbol's data set and draws from scratch,
// off screen, reaching the screen in one copy so quotes do not flicker.

#include <QWidget>

#include "platform/WinTypes.h"
#include "ui/MarketWatchSource.h"

namespace plat {
class GdiCanvas;
}

class MarketWatchCtrl : public QWidget {
public:
    explicit MarketWatchCtrl(QWidget* parent = nullptr);

    // The source must outlive the panel or be unbound (nullptr) first.
    void SetSource(MarketWatchSource* source) { m_source = source; }

    // Paints the whole panel into the rectangle of the canvas, which should
    // be off screen; false (nothing painted) without an active chart or a source.
    bool DrawPanel(plat::GdiCanvas& dc, const RECT& item);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MarketWatchSource* m_source = nullptr;
};
