#pragma once

#include <map>
#include <memory>

#include "preferences/IndicatorPage.h"
#include "preferences/PrefsPage.h"

namespace prefs {

class DocumentPageServices;

// The Indicators page: the settings page of the indicator selected on the
// active chart. Its pages are made on first use, each from its page definition; a type
// without a page shows nothing.
class ControlTabPrefsIndicator : public PrefsPage {
public:
    explicit ControlTabPrefsIndicator(DocumentPageServices& services, QWidget* parent = nullptr);
    ~ControlTabPrefsIndicator() override;

    // pane: the pane whose selected entry to show; negative: the chart's
    // selected pane.
    void LoadPage(int pane) override;
    void LoadFromActiveChart(int pane) { LoadPage(pane); }
    void SaveAsMyDefault() override;
    void ApplyToAllCharts() override;
    void RestoreMyDefault() override;
    void RestoreFactoryDefault() override;

    // The type shown; -1 for none.
    int ShownType() const { return m_type; }
    // The page of the type; null before its first use.
    IndicatorPage* PageOf(int type) const;

protected:
    // Reports its splash step; its pages are made on first use.
    bool OnInitDialog() override;
    void OnSize(UINT sizeType, int cx, int cy) override;

private:
    IndicatorPage* PageFor(int type);
    // Shows the page of the type (none for -1) under its title.
    void ShowType(int type);
    void LayOutPages();
    void OnHelp();

    DocumentPageServices& m_services;
    std::map<int, std::unique_ptr<IndicatorPage>> m_pages;
    int m_type = -1;
};

// The Overlays page: the settings page of one overlay of the active chart,
// its 14 pages made with it.
class ControlTabPrefsOverlays : public PrefsPage {
public:
    static constexpr int kOverlayPageCount = 14;

    explicit ControlTabPrefsOverlays(DocumentPageServices& services, QWidget* parent = nullptr);
    ~ControlTabPrefsOverlays() override;

    // code: the overlay to show; negative keeps the one shown.
    void LoadPage(int code) override;
    void LoadOverlay(int code) { LoadPage(code); }
    void SaveAsMyDefault() override;
    void ApplyToAllCharts() override;
    void RestoreMyDefault() override;
    void RestoreFactoryDefault() override;

    int ShownCode() const { return m_code; }
    PrefsPage* PageOfCode(int code) const;

protected:
    // Makes the 14 pages, each reporting its splash step (4 to 17).
    bool OnInitDialog() override;
    // Stretches the title box down to a page taller than designed (its width
    // stays) and places the pages inside it.
    void OnSize(UINT sizeType, int cx, int cy) override;

private:
    void ShowCode(int code);
    void OnHelp();

    DocumentPageServices& m_services;
    // The pages' own rules, by overlay code; they outlive the pages.
    std::map<int, std::unique_ptr<PageHooks>> m_hooks;
    std::map<int, std::unique_ptr<PrefsPage>> m_pages;  // by overlay code
    int m_code = -1;
    // The client height the template was made for: the title box grows with a
    // taller page, a lower one scrolls.
    int m_designedHeight = 0;
};

}  // namespace prefs
