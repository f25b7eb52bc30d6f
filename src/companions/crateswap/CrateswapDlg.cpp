/*
 * Runs the dialog's work on a thread of its own and shows what it reports. Start launches the
 * worker, which hands a PostingSink to the work. Progress and final texts are queued to the
 * window's thread, while error boxes and OK/Cancel questions hold the worker until the user
 * answers. When the work returns, OnWorkEnded records the result and enables OK. A close asked for
 * meanwhile sets the cancel flag and is carried out then; the destructor also sets the flag and
 * joins the thread.
 */
#include "companions/crateswap/CrateswapDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace crateswap {

// Hands the worker's texts to the window's thread. Questions wait for the
// answer; the window never waits for the worker while one is open, since it
// closes only after the work has ended.
class CrateswapDlg::PostingSink final : public StatusSink {
public:
    // The worker uses m_dialog only as the target of invokeMethod; widgets are touched only inside
    // the posted lambdas, which run on the window's thread.
    explicit PostingSink(CrateswapDlg* dialog) : m_dialog(dialog) {}

    void Progress(const std::string& text) override {
        Post([text](CrateswapDlg& dialog) { dialog.m_status->setText(QString::fromStdString(text)); });
    }
    void Final(const std::string& text) override {
        Post([text](CrateswapDlg& dialog) { dialog.OnFinal(QString::fromStdString(text)); });
    }
    void ShowError(const std::string& text, const std::string& caption) override {
        // With BlockingQueuedConnection the worker waits until the box is closed, so this must be
        // called from the worker and not from the window's thread, where the call would wait on
        // itself.
        QMetaObject::invokeMethod(
            m_dialog,
            [this, text, caption] {
                QMessageBox::critical(m_dialog, QString::fromStdString(caption),
                                      QString::fromStdString(text));
            },
            Qt::BlockingQueuedConnection);
    }
    bool AskOkCancel(const std::string& text, const std::string& caption) override {
        // ok lives on the worker's stack; capturing it by reference holds because the blocking
        // call returns only after the lambda has run.
        bool ok = false;
        QMetaObject::invokeMethod(
            m_dialog,
            [this, text, caption, &ok] {
                ok = QMessageBox::warning(m_dialog, QString::fromStdString(caption),
                                          QString::fromStdString(text),
                                          QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
            },
            Qt::BlockingQueuedConnection);
        return ok;
    }

private:
    template <class F>
    void Post(F&& call) {
        // The pointer is copied so that the lambda does not capture this sink, which lives on the
        // worker's stack and may be gone before the queued call runs.
        CrateswapDlg* dialog = m_dialog;
        QMetaObject::invokeMethod(
            m_dialog, [dialog, call = std::forward<F>(call)] { call(*dialog); }, Qt::QueuedConnection);
    }

    CrateswapDlg* m_dialog;
};

CrateswapDlg::CrateswapDlg(Work work, QWidget* parent) : QDialog(parent), m_work(std::move(work)) {
    setWindowTitle("Crateswap");
    // 242 x 113 dialog units at the system font's 6 x 13 pixel units.
    resize(363, 184);
    m_status = new QLabel("Initializing", this);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_ok = new QPushButton("OK", this);
    // OK stays disabled until OnFinal or OnWorkEnded, so the user cannot accept before the work
    // gives its last text or ends.
    m_ok->setEnabled(false);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status, 1);
    layout->addLayout(buttons);
    // The window's own menu, where the desktop gives a dialog none: the About box.
    auto* about = new QAction("&About Crateswap...", this);
    about->setObjectName("about");
    connect(about, &QAction::triggered, this, [this] {
        QMessageBox box(QMessageBox::Information, "About Crateswap", "Crateswap Version 1.0", QMessageBox::Ok,
                        this);
        box.exec();
    });
    addAction(about);
    // With ActionsContextMenu, a right-click anywhere on the window shows its actions, here the
    // About entry.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

CrateswapDlg::~CrateswapDlg() {
    // The flag is set before the join, so a destructor that runs while the work is still going
    // waits only until the work next checks it.
    m_cancel = true;
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void CrateswapDlg::Start() {
    // A second Start is ignored because the thread stays joinable until the destructor joins it,
    // so the work runs at most once.
    if (m_worker.joinable()) {
        return;
    }
    // This is set before the thread starts, so a close that comes in between already counts as
    // running.
    m_working = true;
    m_worker = std::thread([this] {
        PostingSink sink(this);
        bool succeeded = false;
        try {
            succeeded = m_work(sink, m_cancel);
        } catch (const std::exception& error) {
            sink.Final(error.what());
        }
        // This is queued to the window's thread so that m_working and the button change there,
        // after any texts the sink has already posted.
        QMetaObject::invokeMethod(
            this, [this, succeeded] { OnWorkEnded(succeeded); }, Qt::QueuedConnection);
    });
}

QString CrateswapDlg::StatusText() const {
    return m_status->text();
}

void CrateswapDlg::OnFinal(const QString& text) {
    m_status->setText(text);
    m_ok->setEnabled(true);
}

void CrateswapDlg::OnWorkEnded(bool succeeded) {
    m_working = false;
    m_succeeded = succeeded;
    m_ok->setEnabled(true);
    // A close that was refused while the work ran is completed here, with Rejected, whatever the
    // outcome.
    if (m_closeWanted) {
        done(QDialog::Rejected);
    }
}

bool CrateswapDlg::MayClose() {
    if (!m_working) {
        return true;
    }
    // Cancel is only a request; the window stays open until OnWorkEnded.
    m_cancel = true;
    m_closeWanted = true;
    return false;
}

void CrateswapDlg::closeEvent(QCloseEvent* event) {
    if (MayClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Escape and other reject paths go through MayClose, the same as the close button.
void CrateswapDlg::reject() {
    if (MayClose()) {
        QDialog::reject();
    }
}

}  // namespace crateswap
