/*
 * Maps a tab kind to its page class, builds the page with the session and hands ownership to the
 * caller. Quick Trade gets the account page, and Autopilot gets ControlTabAP.
 */
#include "controlpanel/ControlPages.h"

#include "controlpanel/ControlTabAccount.h"
#include "controlpanel/ControlTabAutoPilot.h"
#include "controlpanel/ControlTabCharts.h"
#include "controlpanel/ControlTabData.h"
#include "controlpanel/ControlTabDom.h"
#include "controlpanel/ControlTabKey.h"
#include "controlpanel/ControlTabNews.h"
#include "controlpanel/ControlTabNotes.h"
#include "controlpanel/ControlTabReports.h"
#include "panelpage/TabKinds.h"
#include "preferences/ControlTabPrefs.h"

std::unique_ptr<ControlPage> MakeControlPage(Session& session, int kind) {
    switch (kind) {
        case kTabCharts:
            return std::make_unique<ControlTabCharts>(session);
        case kTabQuickTrade:
            return std::make_unique<ControlTabAccount>(session);
        case kTabDepthOfMarket:
            return std::make_unique<ControlTabDom>(session);
        case kTabNotes:
            return std::make_unique<ControlTabNotes>(session);
        case kTabNews:
            return std::make_unique<ControlTabNews>(session);
        case kTabKey:
            return std::make_unique<ControlTabKey>(session);
        case kTabReports:
            return std::make_unique<ControlTabReports>(session);
        case kTabData:
            return std::make_unique<ControlTabData>(session);
        case kTabPrefs:
            return std::make_unique<ControlTabPrefs>(session);
        case kTabAutopilot:
            return std::make_unique<ControlTabAP>(session);
        default:
            // An unknown kind yields null. ControlFrm then leaves that slot empty, and its Create
            // reports a failure unless the kind is Reports.
            return nullptr;
    }
}
