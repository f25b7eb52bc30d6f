#pragma once

// The overlay pages' own rules beside their tables, and the hooks of each
// overlay code for the Overlays page to hand to the code's page.

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "preferences/PageSequence.h"

namespace prefs {

class DocumentPageServices;

// The hooks of the page of an overlay code; null for a page without rules of
// its own. They must outlive the page they are given to. The pivot points
// and the historical averages find their charts in the services' document.
std::unique_ptr<PageHooks> MakeOverlayPageHooks(int code, DocumentPageServices& services);
// The same for the codes whose rules need no more than the page services:
// every code but the pivot points and the historical averages (null for those).
std::unique_ptr<PageHooks> MakeOverlayHooksOnServices(int code, PageServices& services);

// A trackbar that writes while it is dragged, except where the write would
// need the Auto Pilot question: then the question is asked once, when the
// thumb is let go (or at a key's step), and a No puts the thumb back.
class TrackbarHooks : public PageHooks {
public:
    void OnScroll(PageSequence& sequence, int id, int scrollCode) override;

protected:
    TrackbarHooks(int trackbar, std::string_view question) : m_trackbar(trackbar), m_question(question) {}
    // The thumb's place for the stored value.
    virtual int PositionOf(PageStore& store) = 0;
    // Writes the value of the thumb's place, then its steps.
    virtual void WritePosition(PageSequence& sequence, PageStore& store, int position) = 0;

private:
    int m_trackbar;
    std::string_view m_question;
};

// The red, green, blue lights: the inverse sensitivity trackbar (period =
// 100 - thumb, at least 1), the count edit enabled while the full history is
// not shown, and the third filter that turns the first on and holds its box.
class LightsHooks : public TrackbarHooks {
public:
    LightsHooks();
    void AfterLoad(PageSequence& sequence, PageStore& store) override;
    void AfterWrite(PageSequence& sequence, PageStore& store, const Binding& binding) override;

protected:
    int PositionOf(PageStore& store) override;
    void WritePosition(PageSequence& sequence, PageStore& store, int position) override;

private:
    void KeepControlsInStep(PageSequence& sequence, PageStore& store);
};

// The zig zag: the sensitivity trackbar between the two bound edits, and the
// value shown under its thumb. A typed bound is taken when its entry is
// finished, and kept in range: 0 <= lower <= upper, the upper bound and the
// sensitivity at least one hundredth of a percent.
class ZigZagHooks : public TrackbarHooks {
public:
    ZigZagHooks();
    void AfterLoad(PageSequence& sequence, PageStore& store) override;
    bool OnNotify(PageSequence& sequence, int id, plat::Notify code) override;

protected:
    int PositionOf(PageStore& store) override;
    void WritePosition(PageSequence& sequence, PageStore& store, int position) override;

private:
    void OnBoundFinished(PageSequence& sequence, int id);
    // The trackbar, its range and the value label after the sensitivity or
    // a bound changed.
    void ShowSensitivity(PageSequence& sequence, PageStore& store);
};

// The chart's own switches of the pivot time frames (intraday, daily,
// weekly, monthly), which decide what it shows, and its time-frame mode.
class PivotFrames {
public:
    static constexpr int kFrames = 4;
    virtual ~PivotFrames() = default;
    // Nothing when the chart has gone.
    virtual std::optional<std::array<bool, kFrames>> Shown(std::uint32_t chartId) = 0;
    virtual void SetShown(std::uint32_t chartId, int frame, bool shown) = 0;
    virtual int TimeFrameMode(std::uint32_t chartId) = 0;
};

// The pivot frames of the charts of the services' document; the services
// outlive them.
std::unique_ptr<PivotFrames> MakeDocumentPivotFrames(const DocumentPageServices& services);

// The pivot points: the four time-frame boxes show the chart's switches and
// a click sets the switch and the overlay's flag alike; which boxes can be
// used follows the chart's time frame.
class PivotPointsHooks : public PageHooks {
public:
    explicit PivotPointsHooks(std::unique_ptr<PivotFrames> frames);

    void AfterLoad(PageSequence& sequence, PageStore& store) override;
    bool OnNotify(PageSequence& sequence, int id, plat::Notify code) override;

private:
    std::unique_ptr<PivotFrames> m_frames;
};

// The historical averages, kept in a seasonal object with the seasonal
// panes' settings: the year lists stand for 1 to 20 years, a typed year
// selects its own entry, and Save As My Default stores only their own keys.
class HistoricalAveragesHooks : public PageHooks {
public:
    // Stores the target's own settings as the user's defaults.
    using Saver = std::function<bool(const PageTarget&)>;
    explicit HistoricalAveragesHooks(Saver saver);

    void AfterLoad(PageSequence& sequence, PageStore& store) override;
    bool OnNotify(PageSequence& sequence, int id, plat::Notify code) override;
    bool SaveDefaults(PageSequence& sequence, PageStore& store) override;

private:
    Saver m_saver;
};

// Saves the historical averages of the target's chart in the services' document.
bool SaveDocumentHistoricalAverages(const DocumentPageServices& services, const PageTarget& target);

// The advantage lines: the formula choice shown only where the installation
// offers it.
class AdvantageLinesHooks : public PageHooks {
public:
    void AfterLoad(PageSequence& sequence, PageStore& store) override;
};

// The moving averages: the "period offset" pair of each average, the arrows
// row usable while averages 1 and 2 both show, and the Max Average, an
// overlay of its own (code 101) whose controls share the page and which
// every action takes along.
class MovingAverageHooks : public PageHooks {
public:
    explicit MovingAverageHooks(PageServices& services);
    ~MovingAverageHooks() override;

    void AfterLoad(PageSequence& sequence, PageStore& store) override;
    bool OnNotify(PageSequence& sequence, int id, plat::Notify code) override;
    void AfterWrite(PageSequence& sequence, PageStore& store, const Binding& binding) override;
    void AfterSaveDefaults(PageSequence& sequence) override;
    void AfterRestore(PageSequence& sequence, bool factory) override;
    void AfterApplyToAll(PageSequence& sequence) override;

private:
    PageSequence& MaxAverage(PageSequence& sequence);
    void OnPeriodChanged(PageSequence& sequence, int average);
    void ArrowsRule(PageSequence& sequence, PageStore& store, bool write);

    PageServices& m_services;
    std::unique_ptr<PageSequence> m_maxAverage;
};

}  // namespace prefs
