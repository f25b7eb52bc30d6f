#pragma once

#include <QDialog>

#include <atomic>
#include <functional>
#include <thread>

#include "companions/crateswap/StatusSink.h"

class QLabel;
class QPushButton;

namespace crateswap {

// Crateswap's status window: a status text and an OK button that is enabled
// by the work's final text; its menu (the context menu) opens the About box. The work runs on a worker thread
// and reaches the window only through posted calls. Closing the window while the work runs asks it to stop
// (an update stops before it replaces anything) and closes the window once it has.
class CrateswapDlg final : public QDialog {
public:
    // The work answers whether it succeeded; it stops early when the flag is set.
    using Work = std::function<bool(StatusSink& sink, const std::atomic<bool>& cancel)>;

    explicit CrateswapDlg(Work work, QWidget* parent = nullptr);
    // Waits for the work, which has ended when the window may close.
    ~CrateswapDlg() override;

    // Starts the work; once.
    void Start();
    bool Succeeded() const { return m_succeeded; }
    QString StatusText() const;
    bool IsWorking() const { return m_working; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    class PostingSink;

    void OnFinal(const QString& text);
    void OnWorkEnded(bool succeeded);
    // True when the window may go now; else asks the work to stop.
    bool MayClose();

    Work m_work;
    QLabel* m_status = nullptr;
    QPushButton* m_ok = nullptr;
    std::atomic<bool> m_cancel{false};
    bool m_working = false;
    bool m_closeWanted = false;
    bool m_succeeded = false;
    std::thread m_worker;
};

}  // namespace crateswap
