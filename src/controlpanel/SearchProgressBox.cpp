/*
 * Shows a modal progress box while a parameter search job runs. The job runs either on a worker
 * thread that a timer polls, or on the GUI thread, where the job's progress callback drives the
 * box.
 */
#include "controlpanel/SearchProgressBox.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include "autopilot/SearchWorker.h"

namespace {

// The worker is polled every 50 ms for its counts and for its end.
constexpr int kPollMs = 50;

void Prepare(QProgressDialog& box) {
    box.setWindowModality(Qt::ApplicationModal);
    box.setMinimumDuration(0);
    // A 0..0 range shows a busy bar until a total is known. With auto close and auto reset off,
    // reaching the maximum neither hides nor resets the box.
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setRange(0, 0);
}

}  // namespace

bool SearchProgressBox::RunOnWorker(QWidget* owner, const QString& title, const Job& job) {
    QProgressDialog box(title, QStringLiteral("Cancel"), 0, 0, owner);
    Prepare(box);
    QEventLoop loop;
    autopilot::SearchWorker worker(job);
    bool cancelled = false;
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&] {
        cancelled = true;
        worker.RequestStop();
        box.setLabelText(QStringLiteral("Stopping..."));
    });
    QTimer poll;
    bool polling = false;
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
        if (polling) {
            return;  // a modal bar's setValue lets events in
        }
        polling = true;
        const int total = worker.Total();
        // The maximum is set only once the worker reports a positive total, and the value only
        // after that.
        if (total > 0 && box.maximum() != total) {
            box.setMaximum(total);
        }
        if (box.maximum() > 0) {
            box.setValue(worker.Done());
        }
        polling = false;
        if (worker.Finished()) {
            loop.quit();
        }
    });
    poll.start(kPollMs);
    box.show();
    // A worker that has already finished skips the loop; otherwise the loop runs until a poll sees
    // the end.
    if (!worker.Finished()) {
        loop.exec();
    }
    poll.stop();
    // Join runs even after a Cancel, so the function returns only once the worker has ended.
    worker.Join();
    return !cancelled;
}

bool SearchProgressBox::RunHere(QWidget* owner, const QString& title, const Job& job) {
    QProgressDialog box(title, QStringLiteral("Cancel"), 0, 0, owner);
    Prepare(box);
    std::stop_source stop;
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&] { stop.request_stop(); });
    box.show();
    // Lets the box paint before the job takes over this thread.
    QApplication::processEvents();
    job(stop.get_token(), [&](int d, int t) {
        if (box.maximum() != t) {
            box.setMaximum(t);
        }
        box.setValue(d);  // modal: handles the events waiting, a Cancel among them
        QApplication::processEvents();
    });
    return !stop.stop_requested();
}
