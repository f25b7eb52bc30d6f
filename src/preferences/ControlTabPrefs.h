#pragma once

#include <array>
#include <functional>
#include <memory>

#include "panelpage/ControlPage.h"
#include "preferences/DocumentPageServices.h"
#include "preferences/PrefsPageTable.h"

inline constexpr int IDD_CONTROL_PREFS = 1132;
inline constexpr int IDC_PREFS_FACTORY_DEFAULT = 1009;
inline constexpr int IDC_PREFS_MY_DEFAULT = 1010;
inline constexpr int IDC_PREFS_SAVE_MY_DEFAULT = 1012;
inline constexpr int IDC_PREFS_APPLY_ALL = 1013;

// The Preferences tab of the control panel: a strip of four shared buttons
// above exactly one visible preference page. It makes all 31 pages when it
// is created, shows the page a hint names, loads it from the active chart
// and routes the buttons to it.
class ControlTabPrefs : public ControlPage {
public:
    using PageMaker =
        std::function<std::unique_ptr<prefs::PrefsPage>(int index, prefs::DocumentPageServices&)>;

    // maker: the pages by index (prefs::MakePrefsPage when empty); the pages
    // reach the session's document through the tab's page services.
    explicit ControlTabPrefs(Session& session, PageMaker maker = {}, QWidget* parent = nullptr);
    ~ControlTabPrefs() override;

    void RunStep(const PanelStep& step) override;
    void AfterShow() override;
    void BeforeHide() override;

    void ShowToolPage(int code);
    void ShowOverlayPage(int value);
    void SelectOverlayPage(int value) { ShowOverlayPage(value); }
    void ShowPage(int index, int argument);
    void LoadPage(int argument);

    void OnSaveAsMyDefault();
    void OnMyDefault();
    void OnFactoryDefault();
    void OnApplyToAllCharts();

    int CurrentPage() const { return m_current; }
    prefs::PrefsPage* Page(int index) const;
    prefs::DocumentPageServices& Services() { return m_services; }

protected:
    // Makes every page in creation order, reporting each splash step; a page
    // that cannot be made is reported and stops the tab's creation (throws).
    bool OnInitDialog() override;
    void OnSize(UINT sizeType, int cx, int cy) override;

private:
    void LayOutPages(int cx, int cy);

    prefs::DocumentPageServices m_services;
    std::array<std::unique_ptr<prefs::PrefsPage>, prefs::kPrefsPageCount> m_pages;
    int m_current = prefs::kChartPage;
};
