#pragma once

#include <memory>

#include "foundation/MarketTraits.h"
#include "workspace/DocumentFrame.h"

namespace TRAPI {
class TradingApi;
}

// What the program hands down from the login to the end of the run: the
// trading interface the login made and the main frame while its window
// exists. The program owns the session and fills it in as the two come and
// go; the document holds a reference and hands the trading interface to the
// charts and the Auto Pilot engines it makes. GUI thread only.
struct Session {
    // Held weakly: the session never keeps a back-end alive after the
    // program has released it.
    std::weak_ptr<TRAPI::TradingApi> api;
    DocumentFrame* frame = nullptr;

    // The trading interface; null before the login and after the release.
    std::shared_ptr<TRAPI::TradingApi> TradingInterface() const { return api.lock(); }
    // What the trading interface's connection decides by market and broker;
    // the default record (no connection) without an interface.
    foundation::MarketTraits Traits() const;
    // The document the main frame shows; null without a frame or a document.
    KOVDoc* ActiveDocument() const { return GetSafeActiveDocument(frame); }
};
