#include "controlpanel/SearchProgressBox.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <thread>

namespace {

constexpr int kPollMs = 50;

void Prepare(QProgressDialog& box) {
    box.setWindowModality(Qt::ApplicationModal);
    box.setMinimumDuration(0);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setRange(0, 0);
}

}  // namespace

bool SearchProgressBox::RunOnWorker(QWidget* owner, const QString& title, const Job& job) {
    QProgressDialog box(title, QStringLiteral("Cancel"), 0, 0, owner);
    Prepare(box);
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::atomic<bool> finished{false};
    QEventLoop loop;
    std::jthread worker([&](std::stop_token stop) {
        job(stop, [&](int d, int t) {
            total.store(t);
            done.store(d);
        });
        finished.store(true);
    });
    bool cancelled = false;
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&] {
        cancelled = true;
        worker.request_stop();
        box.setLabelText(QStringLiteral("Stopping..."));
    });
    QTimer poll;
    bool polling = false;
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
        if (polling) {
            return;  // a modal bar's setValue lets events in
        }
        polling = true;
        if (total.load() > 0 && box.maximum() != total.load()) {
            box.setMaximum(total.load());
        }
        if (box.maximum() > 0) {
            box.setValue(done.load());
        }
        polling = false;
        if (finished.load()) {
            loop.quit();
        }
    });
    poll.start(kPollMs);
    box.show();
    if (!finished.load()) {
        loop.exec();
    }
    poll.stop();
    worker.join();
    return !cancelled;
}

bool SearchProgressBox::RunHere(QWidget* owner, const QString& title, const Job& job) {
    QProgressDialog box(title, QStringLiteral("Cancel"), 0, 0, owner);
    Prepare(box);
    std::stop_source stop;
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&] { stop.request_stop(); });
    box.show();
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
