/*
 * Builds the cache manager from a static template, lists a CacheFolder's entries in a tree widget
 * and deletes the selected entries' files after the user confirms. OnInitDialog chooses the folder
 * and, when the interface reports contracts, gives the folder the interface's contract lookups. It
 * then either sets up the history-size slider (currency pairs) or hides the forex-only controls
 * and shrinks the dialog. RefreshList rescans the folder and rebuilds every row. OnDeleteSelected,
 * reached from the button or from the Delete key through eventFilter, calls RefreshList again
 * after deleting. m_cache must exist before RefreshList runs, so OnInitDialog creates it first.
 */
#include "dialogs/CacheManage.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <cstdint>

#include "dialogs/DialogSettings.h"
#include "dialogs/QtText.h"
#include "foundation/Folders.h"
#include "foundation/Formatting.h"
#include "platform/gui/SliderControl.h"
#include "trading/TradingApi.h"
#include "ui/MessageBoxDontAsk.h"

namespace {

using plat::Control;
using plat::Style;

// The slider's range; through kSliderBase, position 3000 gives a request size of 250000 and
// position 250000 gives 3000, so a larger position means a smaller request.
constexpr int kSliderLow = 3000;
constexpr int kSliderHigh = 250000;

constexpr plat::DialogItem kCacheManageItems[] = {
    {IDC_CACHE_LIST, Control::ListView, "", {7, 7, 240, 130}, Style::Group},
    {IDC_CACHE_DELETE, Control::PushButton, "Delete\nSelected", {254, 7, 59, 22}, Style::Group},
    {IDOK, Control::DefPushButton, "OK", {254, 105, 59, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {254, 123, 59, 14}},
    {IDC_CACHE_TOTAL, Control::Static, "Total cache size: %s", {7, 141, 240, 8}, Style::NoWrap},
    {IDC_CACHE_NOTE,
     Control::Static,
     "Before adjusting historical data slider on the right you must delete the symbol from the above list "
     "which "
     "you would like to request more historical intraday data for. However,",
     {7, 155, 230, 34}},
    {IDC_CACHE_NOTE_2,
     Control::Static,
     "adjusting the slider will increase the time it takes to download data and then view the chart.",
     {7, 190, 230, 18}},
    {IDC_CACHE_MORE, Control::Static, "More Intraday Historical Data", {250, 141, 66, 16}, Style::Center},
    {IDC_CACHE_HISTORY_SIZE, Control::Slider, "", {273, 158, 20, 48}, Style::Vertical | Style::Group},
    {IDC_CACHE_LESS, Control::Static, "Less Intraday Historical Data", {250, 207, 66, 16}, Style::Center},
};
constexpr plat::DialogTemplate kCacheManageTemplate{IDD_CACHE_MANAGE, "Manage Cache", {320, 230}, {}, 0,
                                                    kCacheManageItems};

// The controls that only matter where the history request size applies; they are hidden together
// when the traits report no currency pairs.
constexpr int kForexOnly[] = {IDC_CACHE_HISTORY_SIZE, IDC_CACHE_MORE, IDC_CACHE_LESS, IDC_CACHE_NOTE,
                              IDC_CACHE_NOTE_2};

}  // namespace

DLG_CacheManage::DLG_CacheManage(std::weak_ptr<TRAPI::TradingApi> api, QWidget* parent)
    : Dialog(kCacheManageTemplate, parent), m_api(std::move(api)) {
    // Only the delete button and the slider's vertical scroll notifications are routed through the
    // message map; the keyboard shortcuts arrive through eventFilter instead.
    AddMessageMap<DLG_CacheManage>({
        {IDC_CACHE_DELETE, BN_CLICKED, &DLG_CacheManage::OnDeleteSelected},
        {IDC_CACHE_HISTORY_SIZE, plat::Notify::VScroll, &DLG_CacheManage::OnHistorySlider},
    });
}

DLG_CacheManage::~DLG_CacheManage() = default;

bool DLG_CacheManage::OnInitDialog() {
    Dialog::OnInitDialog();
    auto& list = Item<QTreeWidget>(IDC_CACHE_LIST);
    list.setColumnCount(3);
    list.setHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("Last Access"), QStringLiteral("Size")});
    list.setColumnWidth(0, 65);
    list.setColumnWidth(1, 160);
    list.setColumnWidth(2, 75);

    // The weak pointer is locked once here. If the interface is gone, the traits stay default and
    // the prefix is empty, so the folder is plain "Cache" directly under the data folder.
    const std::shared_ptr<TRAPI::TradingApi> api = m_api.lock();
    const foundation::MarketTraits traits = api ? api->Traits() : foundation::MarketTraits{};
    const std::filesystem::path folder =
        GetDataFolder(false) / ((api ? api->GetSettingsPrefix() : "") + "Cache");
    // The lambdas capture the shared pointer, so the interface stays alive for as long as m_cache
    // does, even though the dialog itself holds it only weakly.
    if (traits.contracts && api) {
        m_cache = std::make_unique<CacheFolder>(
            folder, [api](int id) { return api->GetContractName(id); },
            [api](const std::string& name) { return api->GetContractId(name); });
    } else {
        m_cache = std::make_unique<CacheFolder>(folder);
    }

    if (traits.currencyPairs) {
        // The stored size is read first; the slider only shows it, and m_historyRequestSize keeps
        // this value until the slider moves.
        m_historyRequestSize = TRAPI::kHistoryRequestSizeSetting.Read();
        auto& slider = Item<plat::SliderControl>(IDC_CACHE_HISTORY_SIZE);
        slider.setRange(kSliderLow, kSliderHigh);
        slider.setPageStep(10000);
        slider.setSingleStep(1000);
        // A size outside the range (the 2400 of a missing setting) leaves the
        // slider at its end; the stored value stays until the user moves it.
        slider.setValue(kSliderBase - m_historyRequestSize);
    } else {
        for (const int id : kForexOnly) {
            ShowWindow(id, SW_HIDE);
        }
        // The total line is moved 4 pixels below the list's bottom edge (bottom() is inclusive,
        // hence the +1). The total's parent and the dialog then end 7 pixels below it, so no empty
        // space remains where the hidden slider and notes were.
        QWidget& total = *GetDlgItem(IDC_CACHE_TOTAL);
        total.move(total.x(), list.geometry().bottom() + 1 + 4);
        const int height = total.geometry().bottom() + 1 + 7;
        total.parentWidget()->setFixedHeight(height);
        setFixedSize(width(), height);
    }

    // The Delete key and Ctrl+A act wherever the focus is in the dialog,
    // before the control that has it.
    for (QWidget* control : findChildren<QWidget*>()) {
        control->installEventFilter(this);
    }

    RefreshList();
    return true;
}

void DLG_CacheManage::RefreshList() {
    // The folder is rescanned first so the rows and the total match the disk. list.clear() then
    // deletes the old items before the new rows are added.
    m_cache->Refresh();
    auto& list = Item<QTreeWidget>(IDC_CACHE_LIST);
    list.clear();
    for (const auto& [key, entry] : m_cache->Entries()) {
        // The shown symbol is the key passed through EscapeFileNameChars with false. The raw key
        // goes into UserRole so that Delete receives the file-name form, not the displayed text.
        std::string symbol = key;
        EscapeFileNameChars(symbol, false);
        auto* row = new QTreeWidgetItem(&list);
        row->setText(0, QtText(symbol));
        row->setData(0, Qt::UserRole, QtText(key));
        // The date shows as weekday, month, day and four-digit year of the entry's latest write.
        row->setText(1, QtText(entry.latest.Format("%a, %b %d, %Y")));
        row->setText(2, QtText(FormatByteSize(static_cast<double>(entry.size))));
    }
    SetDlgItemText(IDC_CACHE_TOTAL,
                   "Total cache size: " + FormatByteSize(static_cast<double>(m_cache->TotalSize())));
}

void DLG_CacheManage::OnDeleteSelected() {
    MessageBoxOptions options;
    options.answerKey = kCacheDeleteAnswerSetting.Key();
    const int answer =
        MessageBoxDontAsk(this,
                          "Deleting the cache files completely removes them from your\ncomputer. Requesting "
                          "the symbol again will "
                          "cause the entire\nhistory to be retrieved from the server, and the cache file\nto "
                          "be re-created.\n\nAre "
                          "you sure you want to delete the selected cache files?",
                          "Confirm Delete", MB_YESNO | MB_ICONEXCLAMATION | MB_DONTASKAGAIN, &options);
    // Only the low 16 bits of the answer are compared with IDYES, so anything the don't-ask box
    // sets above them does not change the outcome.
    if ((answer & 0xFFFF) != IDYES) {
        return;
    }
    auto& list = Item<QTreeWidget>(IDC_CACHE_LIST);
    // Deleting does not touch the tree, so the row indices stay valid throughout the loop; the
    // rows are rebuilt only afterwards, by RefreshList.
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list.topLevelItem(row);
        if (item->isSelected()) {
            m_cache->Delete(item->data(0, Qt::UserRole).toString().toStdString());
        }
    }
    RefreshList();
}

void DLG_CacheManage::OnHistorySlider() {
    // For example, position 250000 stores 3000. The value is written at once on every scroll
    // notification, so Cancel does not undo it.
    m_historyRequestSize = kSliderBase - Item<plat::SliderControl>(IDC_CACHE_HISTORY_SIZE).value();
    TRAPI::kHistoryRequestSizeSetting.Write(m_historyRequestSize);
}

bool DLG_CacheManage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Delete counts only with no modifier other than the keypad flag, so the keypad's Delete
        // works but Shift+Delete does not. Returning true keeps the key from the focused control.
        if (key->key() == Qt::Key_Delete && !(key->modifiers() & ~Qt::KeypadModifier)) {
            OnDeleteSelected();
            return true;
        }
        // Ctrl+A is taken whenever Control is among the modifiers, so Ctrl+Shift+A also selects
        // all.
        if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
            SelectAll();
            return true;
        }
    }
    return Dialog::eventFilter(watched, event);
}

void DLG_CacheManage::SelectAll() {
    auto& list = Item<QTreeWidget>(IDC_CACHE_LIST);
    list.selectAll();
    if (list.topLevelItemCount() > 0) {
        // NoUpdate makes the first row current without replacing the selection just made. Focusing
        // the list lets the keyboard act on that selection.
        list.setCurrentItem(list.topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    }
    list.setFocus();
}
