#pragma once

#include <QString>
#include <functional>
#include <stop_token>

#include "autopilot/ParameterSearch.h"

class QWidget;

// The modal box a parameter search runs under: a bar of the candidates done
// and a Cancel button that asks the search to stop (it ends within one
// back-test). Both answer false when the search was cancelled.
class SearchProgressBox {
public:
    using Job = std::function<void(std::stop_token, const autopilot::SearchProgress&)>;

    // Runs the job on a worker thread while the GUI thread shows the box;
    // returns once the worker has ended. The job must touch nothing the GUI
    // thread uses meanwhile.
    static bool RunOnWorker(QWidget* owner, const QString& title, const Job& job);
    // Runs the job on this thread, for a search that must stay on the GUI
    // thread: each progress report updates the box and lets a Cancel in.
    static bool RunHere(QWidget* owner, const QString& title, const Job& job);
};
