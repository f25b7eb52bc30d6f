#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "ui/WebBrowser.h"

namespace testing_support {

// A page view that records what it is asked and lets the test play the web
// engine's part: following a link, finishing a load, changing the title.
// Install it with WebPageView::SetFactory(FakeWebPageView::Factory()).
class FakeWebPageView final : public WebPageView {
public:
    explicit FakeWebPageView(QWidget& parent);
    ~FakeWebPageView() override;

    static Factory MakeFactory();

    QWidget& Widget() override { return *m_widget; }
    void SetEvents(Events events) override { m_events = std::move(events); }
    void Load(const std::string& url, const std::string& postData) override;
    void Back() override { calls.push_back("back"); }
    void Forward() override { calls.push_back("forward"); }
    void Stop() override { calls.push_back("stop"); }
    void Reload() override { calls.push_back("reload"); }
    std::string Url() const override { return m_url; }
    std::string Title() const override { return m_title; }

    // The engine's side. ClickLink answers whether the browser let it through.
    bool ClickLink(const std::string& url);
    void Finish(WebLoadFailure failure, int httpStatus = 0);
    void SetTitle(const std::string& title);

    // The views that exist, oldest first.
    static inline std::vector<FakeWebPageView*> views;
    // "load URL [posting DATA]", "back", "forward", "stop", "reload".
    std::vector<std::string> calls;

private:
    QWidget* m_widget;
    Events m_events;
    std::string m_url;
    std::string m_title;
};

}  // namespace testing_support
