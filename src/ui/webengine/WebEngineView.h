#pragma once

#include <QWidget>
#include <memory>

#include "ui/WebBrowser.h"

// The program's page view over Qt WebEngine. Kept apart from the web windows
// so that only the program links the engine; tests give the windows a fake
// view.
std::unique_ptr<WebPageView> MakeWebEnginePageView(QWidget& parent);

// Makes the web windows use WebEngine page views. GUI thread, at start-up.
void UseWebEnginePageViews();
