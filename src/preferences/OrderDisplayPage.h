#pragma once

#include <memory>

#include "preferences/PreferencePage.h"

namespace prefs {
class DocumentPageServices;
}

namespace order_page {

class OrderDisplayPage;

// The order page's rules beside its bindings: the profit unit radios, the
// font lists, the pairs of boxes of which one stays on, and Help.
class OrderPageHooks : public prefs::PageHooks {
public:
    void Attach(OrderDisplayPage& page) { m_page = &page; }

    void AfterLoad(prefs::PageSequence& sequence, prefs::PageStore& store) override;
    bool OnNotify(prefs::PageSequence& sequence, int id, plat::Notify code) override;
    void AfterWrite(prefs::PageSequence& sequence, prefs::PageStore& store,
                    const prefs::Binding& binding) override;

private:
    OrderDisplayPage* m_page = nullptr;
};

// The Preferences tab's Orders page: how the active chart draws its orders.
// It shows the first selected order's settings and writes each change to
// every selected order of the chart. The page names its chart by id and
// finds it again for each change.
class OrderDisplayPage : public prefs::PreferencePage {
public:
    static const prefs::PageDefinition& PageDefinitionOf();

    OrderDisplayPage(prefs::DocumentPageServices& services, std::unique_ptr<OrderPageHooks> hooks,
                     QWidget* parent = nullptr);
    ~OrderDisplayPage() override;

    // Fills the controls from the first selected order of the active chart;
    // with none selected the controls keep what they show.
    void LoadFromChart();
    void LoadPage(int /*argument*/) override { LoadFromChart(); }

    void SaveAsMyDefault() override;
    // "Update All Orders".
    void ApplyToAllCharts() override;
    void RestoreMyDefault() override;
    void RestoreFactoryDefault() override;

protected:
    bool OnInitDialog() override;

private:
    friend class OrderPageHooks;

    void ShowLoaded(prefs::PageStore& store);
    bool OnUnboundControl(prefs::PageSequence& sequence, int id, plat::Notify code);
    void AfterBoundWrite(prefs::PageSequence& sequence, prefs::PageStore& store, int id);
    void OnSizeTyped(plat::Notification& notification);
    void WriteSize(prefs::PageSequence& sequence, int id, const std::string& text);

    prefs::DocumentPageServices& m_services;
    std::unique_ptr<OrderPageHooks> m_hooks;
};

// The page the Preferences tab makes; registers the orders store with the
// services the first time.
std::unique_ptr<prefs::PrefsPage> MakeOrderPage(prefs::DocumentPageServices& services);

}  // namespace order_page
